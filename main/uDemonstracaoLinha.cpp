/*
 * Creates the demonstration clinic in two ways that share one generator. From the command line it
 * prints percentage steps and then the sign-in users. At the first windowed start it shows a
 * question and then a progress window. Both refuse a database that already has data, and a
 * database error is reported as one message instead of escaping.
 */
#include "uDemonstracaoLinha.h"

#include "app/uParametrosSql.h"
#include "demonstration/uDemonstracao.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosColetor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTextStream>

namespace {

// The seed used when --semente is absent or zero; the windowed offer always uses it.
constexpr quint32 SementePadrao = 2026;

// Builds one line per user. For example, profile P, specialty E, code 3, name N and password S
// give "  P (E): código 3 (N), senha S". Without a specialty the line begins "  P: código 3".
QString Acessos(const QList<TDemonstracao::TAcesso>& acessos)
{
    QString texto;
    for (const auto& a : acessos)
        texto += QStringLiteral("  %1: código %2 (%3), senha %4\n")
                     .arg(a.Especialidade.isEmpty() ? a.Perfil : QStringLiteral("%1 (%2)").arg(a.Perfil, a.Especialidade))
                     .arg(a.Codigo)
                     .arg(a.Nome, a.Senha);
    return texto;
}

} // namespace

int DemonstracaoSemJanela(const TInicializacao::TOpcoes& opcoes, quint32 semente)
{
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    TDialogosColetor dialogos;
    DefinirDialogos(&dialogos);
    TParametrosSQL parametros;
    TInicializacao inicio(parametros, dialogos);
    if (inicio.Executar(opcoes) != TInicializacao::TResultado::Pronto) {
        // Unlike the backup job, the start-up's own error comes first here; collected dialog
        // messages are used only when that error is empty.
        erros << TInicializacao::UmaLinha(inicio.Erro().isEmpty() ? dialogos.Mensagens.join(QStringLiteral(" / ")) : inicio.Erro())
              << Qt::endl;
        return 1;
    }
    auto conexao = inicio.TomarConexao();
    if (!TDemonstracao::BancoVazio(*conexao)) {
        erros << QStringLiteral("O banco já tem dados: a clínica de demonstração só é criada em um banco vazio.") << Qt::endl;
        return 1;
    }
    QElapsedTimer relogio;
    relogio.start();
    try {
        // A seed of 0 is replaced by SementePadrao, so the same default clinic is built when no
        // seed is given.
        const auto acessos = TDemonstracao(*conexao, semente ? semente : SementePadrao, QDate::currentDate())
                                 .Criar(TDemonstracao::TTamanho(), [&](int pct, const QString& passo) {
                                     // The percentage is padded to width 3, so 5 prints as "  5% "
                                     // and the steps line up.
                                     saida << QStringLiteral("%1% %2").arg(pct, 3).arg(passo) << Qt::endl;
                                 });
        saida << QStringLiteral("Clínica de demonstração criada em %1 s. Usuários (as senhas não serão mostradas de novo):\n")
                     .arg(relogio.elapsed() / 1000.0, 0, 'f', 1)
              << Acessos(acessos) << Qt::flush;
        return 0;
    } catch (const TErroBanco& e) {
        erros << QStringLiteral("A clínica de demonstração não foi criada: ") << TInicializacao::UmaLinha(e.Mensagem()) << Qt::endl;
        return 1;
    }
}

void OferecerDemonstracao(TConexao& conexao)
{
    try {
        // Only an embedded SQLite database with no data gets the offer. A database error while
        // checking skips the offer silently, so start-up goes on.
        if (conexao.Dialeto().Motor() != TMotor::SQLite || !TDemonstracao::BancoVazio(conexao))
            return;
    } catch (const TErroBanco&) {
        return;
    }
    if (!Dialogos().Pergunta(QStringLiteral("Criar uma clínica de demonstração?")))
        return;
    // A null cancel text gives a progress dialog with no cancel button, so the creation cannot be
    // interrupted.
    QProgressDialog progresso(QStringLiteral("Criando a clínica de demonstração..."), QString(), 0, 100);
    progresso.setObjectName(QStringLiteral("ProgressoDemonstracao"));
    progresso.setWindowTitle(QStringLiteral("Clínica de demonstração"));
    progresso.setWindowModality(Qt::ApplicationModal);
    progresso.setMinimumDuration(0);
    progresso.setMinimumWidth(420);
    progresso.show();
    // Creation blocks the thread, so the window must be painted before the work starts.
    QApplication::processEvents();
    try {
        const auto acessos = TDemonstracao(conexao, SementePadrao, QDate::currentDate())
                                 .Criar(TDemonstracao::TTamanho(), [&](int pct, const QString& passo) {
                                     progresso.setLabelText(passo + QStringLiteral("..."));
                                     progresso.setValue(pct);
                                     // Handling events on each step keeps the window repainted and
                                     // its label current during the long creation.
                                     QApplication::processEvents();
                                 });
        progresso.close();
        Dialogos().Informacao(QStringLiteral("Clínica de demonstração criada. Anote os usuários; as senhas não serão mostradas de novo:\n\n")
                                  + Acessos(acessos),
                              QStringLiteral("Clínica de demonstração"));
    } catch (const TErroBanco& e) {
        progresso.close();
        Dialogos().Erro(QStringLiteral("A clínica de demonstração não foi criada: ") + e.Mensagem());
    }
}
