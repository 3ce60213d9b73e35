/*
 * Holds the process-wide TDialogos pointer that Dialogos() returns. Its default is a fallback that
 * writes messages to the Qt log, answers questions no and cancels inputs. DefinirDialogos changes
 * the target, and passing null restores the fallback.
 */
#include "uDialogos.h"

#include <QtGlobal>

namespace {

// Until a real implementation is set, messages go to the log: nothing is ever lost.
class TDialogosRegistro final : public TDialogos {
public:
    void Informacao(const QString& t, const QString&) override { qInfo("%s", qPrintable(t)); }
    void Aviso(const QString& t, const QString&) override { qWarning("%s", qPrintable(t)); }
    void Erro(const QString& t, const QString&) override { qCritical("%s", qPrintable(t)); }
    bool Pergunta(const QString& t, const QString&) override
    {
        qInfo("%s (não)", qPrintable(t));
        return false;
    }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
};

TDialogosRegistro registro;
TDialogos* atual = &registro;

} // namespace

TDialogos& Dialogos()
{
    return *atual;
}

void DefinirDialogos(TDialogos* dialogos)
{
    atual = dialogos ? dialogos : &registro;
}
