/*
 * Produces a stored report as a PDF from the command line, under a signed-in user. It checks the
 * arguments, reads the password and the Name=Value parameters before touching the database, and
 * runs start-up with collected dialogs. It then checks the user and password, prepares the report
 * store, requires the right to open the report and renders it. The access is registered when the
 * report engine runs.
 */
#include "uRelatorioLinha.h"

#include "access/uSessao.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosColetor.h"
#include "reports/uAcessosRelatorio.h"
#include "reports/uArmazemRelatorios.h"
#include "reports/uDireitosRelatorios.h"
#include "reports/uMotorRelatorio.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

int GerarRelatorioSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& relatorio, const QStringList& parametros,
                            const QString& pdf, const QString& usuario)
{
    QTextStream erro(stderr);
    const qsizetype barra = relatorio.lastIndexOf(u'/');
    // The last '/' must split a non-empty folder from a non-empty name. "/Nome" (0), "Pasta/"
    // (last character) and text with no '/' (-1) are usage errors. "A/B/C" gives folder "A/B" and
    // name "C".
    if (barra <= 0 || barra == relatorio.size() - 1 || pdf.isEmpty() || usuario.trimmed().isEmpty()) {
        erro << QStringLiteral("Uso: quelvora --relatorio \"Pasta/Nome\" --usuario CODIGO [--parametro Nome=Valor ...] --pdf ARQUIVO "
                               "[--config ARQUIVO] (senha na entrada padrão)")
             << Qt::endl;
        return 2;
    }
    // The password is the first line of the standard input.
    QByteArray senha;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        senha.append(char(c));
    if (senha.endsWith('\r'))
        senha.chop(1);
    QVariantMap valores;
    for (const QString& p : parametros) {
        // Only the first '=' splits, so "Data=a=b" gives Data = "a=b". "=x" and "x" are refused,
        // and a repeated name keeps its last value.
        const qsizetype igual = p.indexOf(u'=');
        if (igual <= 0) {
            erro << QStringLiteral("Parâmetro sem valor (use Nome=Valor): ") << p << Qt::endl;
            return 2;
        }
        valores.insert(p.left(igual), p.mid(igual + 1));
    }
    TParametrosSQL sessao;
    TDialogosColetor dialogos;
    DefinirDialogos(&dialogos);
    TInicializacao inicio(sessao, dialogos);
    if (inicio.Executar(opcoes) != TInicializacao::TResultado::Pronto) {
        erro << (dialogos.Mensagens.isEmpty() ? inicio.Erro() : dialogos.Mensagens.join(QStringLiteral(" / "))) << Qt::endl;
        return 1;
    }
    auto conexao = inicio.TomarConexao();
    // Signed in as a user, like the windows: the profile's rights and the access log apply.
    TSessao entrada(*conexao, sessao);
    const bool achou = entrada.BuscarUsuario(usuario) == TSessao::TBusca::Encontrado;
    // An unknown user and a wrong password get the same message.
    if (!achou || !entrada.ConfereSenha(QString::fromUtf8(senha))) {
        erro << QStringLiteral("Usuário ou senha inválidos.") << Qt::endl;
        return 1;
    }
    senha.fill('\0');
    try {
        TArmazemRelatorios(*conexao).Preparar(inicio.Compilada());
        const QString pasta = relatorio.left(barra), nome = relatorio.mid(barra + 1);
        TDireitosRelatorios(sessao).ExigirAbrir(pasta, nome);
        TLogAcesso log(*conexao, sessao);
        // The callback registers the access in the log under the report's name, through the engine
        // that renders it.
        RenderizarRelatorioPdf(*conexao, pasta, nome, valores, pdf,
                               [&](TMotorRelatorio& motor) { TAcessosRelatorio::De(motor).Registrar(log, nome); });
    } catch (const TErroRelatorio& e) {
        erro << e.Mensagem() << Qt::endl;
        return 1;
    } catch (const TErroBanco& e) {
        erro << e.Mensagem() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << QStringLiteral("Relatório gravado em ") << QFileInfo(pdf).absoluteFilePath() << Qt::endl;
    return 0;
}
