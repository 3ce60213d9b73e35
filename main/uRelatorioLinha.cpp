#include "uRelatorioLinha.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosColetor.h"
#include "reports/uArmazemRelatorios.h"
#include "reports/uMotorRelatorio.h"

#include <QFileInfo>
#include <QTextStream>

int GerarRelatorioSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& relatorio, const QStringList& parametros,
                            const QString& pdf)
{
    QTextStream erro(stderr);
    const qsizetype barra = relatorio.lastIndexOf(u'/');
    if (barra <= 0 || barra == relatorio.size() - 1 || pdf.isEmpty()) {
        erro << QStringLiteral("Uso: quelvora --relatorio \"Pasta/Nome\" [--parametro Nome=Valor ...] --pdf ARQUIVO [--config ARQUIVO]")
             << Qt::endl;
        return 2;
    }
    QVariantMap valores;
    for (const QString& p : parametros) {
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
    try {
        TArmazemRelatorios(*conexao).Preparar(inicio.Compilada());
        RenderizarRelatorioPdf(*conexao, relatorio.left(barra), relatorio.mid(barra + 1), valores, pdf);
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
