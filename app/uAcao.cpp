/*
 * Runs one event handler and turns its exceptions into an error dialog. A silent abort is
 * swallowed, while a database error or any std::exception first runs antesDoErro and then shows
 * its message.
 */
#include "uAcao.h"

#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QString>
#include <exception>

void ExecutarAcao(const std::function<void()>& passo, const std::function<void()>& antesDoErro)
{
    try {
        passo();
    } catch (const TAbortoSilencioso&) {
    } catch (const TErroBanco& e) {
        if (antesDoErro)
            antesDoErro();
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    } catch (const std::exception& e) {
        if (antesDoErro)
            antesDoErro();
        Dialogos().Erro(QString::fromUtf8(e.what()));
    }
}
