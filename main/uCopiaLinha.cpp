/*
 * Runs a backup or a restore with no windows. A restore needs only the configuration file: it
 * reads Config.ini and restores the copy into the database that the configuration describes.
 * Config.ini is rewritten to point at the restored copy only with --confirmar. A backup runs the
 * normal start-up, with a dialog collector standing in for the windows, and then copies into the
 * given folder using the stored schedule's Manter value.
 */
#include "uCopiaLinha.h"

#include "app/uConfig.h"
#include "app/uCopiaSeguranca.h"
#include "app/uParametrosSql.h"
#include "app/uVersao.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosColetor.h"

#include <QDir>
#include <QTextStream>

namespace {

int Restaurar(const TInicializacao::TOpcoes& opcoes, const QString& copia, bool confirmar, QTextStream& saida,
              QTextStream& erros)
{
    TConfigIni config;
    QString erro;
    // A configuration file that cannot be read stops the restore before anything is touched, and
    // the reader's error is printed.
    if (!TConfigIni::Ler(opcoes.ArquivoConfig, config, &erro)) {
        erros << erro << Qt::endl;
        return 1;
    }
    try {
        const auto destino = TCopiaSeguranca::Restaurar(TCopiaSeguranca::PastaDaCopia(copia), config.ParaBanco(opcoes.RaizDados),
                                                        QString::fromLatin1(VersaoAplicacao()), QDateTime::currentDateTime());
        // If Config.ini cannot be rewritten, the restored copy stays where it is. The run still
        // returns 1 and names that place, so the file can be pointed at it by hand.
        if (confirmar && !ApontarConfig(opcoes.ArquivoConfig, destino, &erro)) {
            erros << QStringLiteral("Cópia restaurada em %1, mas Config.ini não foi alterado: %2").arg(destino.Descricao, erro)
                  << Qt::endl;
            return 1;
        }
        saida << QStringLiteral("Cópia restaurada em %1%2").arg(destino.Descricao,
                     confirmar ? QStringLiteral("; Config.ini aponta para ela.")
                               : QStringLiteral("; Config.ini não foi alterado (use --confirmar)."))
              << Qt::endl;
        return 0;
    } catch (const TErroBanco& e) {
        erros << QStringLiteral("Restauração recusada: ") << TInicializacao::UmaLinha(e.Mensagem()) << Qt::endl;
        return 1;
    }
}

} // namespace

int CopiaSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& backup, const QString& restaurar, bool confirmar)
{
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    TDialogosColetor dialogos;
    DefinirDialogos(&dialogos);
    // A restore wins when both switches are given, and it never runs the start-up or opens a
    // connection.
    if (!restaurar.isEmpty())
        return Restaurar(opcoes, restaurar, confirmar, saida, erros);
    TParametrosSQL parametros;
    TInicializacao inicio(parametros, dialogos);
    if (inicio.Executar(opcoes) != TInicializacao::TResultado::Pronto) {
        // Messages collected from the dialogs take priority over the start-up's own error. Several
        // messages are joined with " / " and folded into one line.
        erros << TInicializacao::UmaLinha(dialogos.Mensagens.isEmpty() ? inicio.Erro()
                                                                       : dialogos.Mensagens.join(QStringLiteral(" / ")))
              << Qt::endl;
        return 1;
    }
    auto conexao = inicio.TomarConexao();
    const auto r = TCopiaSeguranca(*conexao, QString::fromLatin1(VersaoAplicacao()))
                       .Copiar(backup, TAgendaCopia::Ler(*conexao).Manter);
    if (!r.Ok()) {
        erros << QStringLiteral("A cópia de segurança falhou: ") << TInicializacao::UmaLinha(r.Erro) << Qt::endl;
        return 1;
    }
    saida << QStringLiteral("Cópia de segurança concluída em %1.").arg(QDir::toNativeSeparators(r.Pasta)) << Qt::endl;
    return 0;
}
