// A patient's history and the consultation search, on SQLite and on PostgreSQL
// (QUELVORA_TESTE_PGPORTA names the server; without it only SQLite runs). The clinic is
// the demonstration generator's with N consultations over a year (default 100,000), and
// on top one patient with 500 finished consultations over six years, 2,000
// prescriptions (four each) and 40 scanned documents. Prints, per engine:
//  - opening that patient's history as TF_Historico does (both lists, the current
//    record, its prescriptions page): the whole window (built, shown, painted), its
//    reading alone (THistorico, TDigitalizacoes, TPrescricoes), and the statements bare;
//    the goal is under 300 ms;
//  - the consultation search with a date filter (a month; a month of one professional):
//    THistorico::Buscar and the whole screen (TF_BuscaConsulta::Buscar, its grid fitted
//    and painted) beside the statement bare; the goal is within 1.5x the bare statement.
// Each figure is the fastest of its runs (the machine is shared).
//
//   bench_historico [consultations]        (default 100000)

#include "app/uGerais.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "consultation/U_BuscaConsulta.h"
#include "consultation/U_Historico.h"
#include "consultation/uHistorico.h"
#include "consultation/uPrescricoes.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "scanning/uDigitalizacao.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <limits>

using namespace QuelvoraBench;

namespace {

// Vezes is how many runs Melhor makes of each measure. The goals are 300 ms for the whole history
// window and 1.5 times the bare statement for the search.
const QDate Hoje(2026, 12, 14);   // a Monday
constexpr int ConsultasDoPaciente = 500;
constexpr int PrescricoesPorConsulta = 4;
constexpr int Documentos = 40;
constexpr int Vezes = 7;
constexpr double MetaHistoricoMs = 300;
constexpr double MetaBusca = 1.5;

// Wraps text in a minimal RTF document. ASCII characters are copied as they are, and any other
// character becomes \' followed by its code in hex, so é becomes \'e9.
QByteArray Rtf(const QString& texto)
{
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (const QChar ch : texto)
        r += ch.unicode() < 128 ? QByteArray(1, char(ch.unicode())) : QByteArray("\\'") + QByteArray::number(ch.unicode(), 16);
    return r + "\\par}";
}

// The one heavy patient, on top of the generated clinic; returns its Ordem.
int PacienteComHistorico(TConexao& c)
{
    // One past the highest Codigo keeps the new patient from clashing, and its Ordem is then
    // looked up by that Codigo.
    const int codigo = Inteiro(c, QStringLiteral("SELECT MAX(Codigo) FROM KV_Clinica_Paciente")) + 1;
    TConsulta(c, QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, CPF, Sexo) VALUES (:c, 'MARIA APARECIDA DOS SANTOS',"
                                " '52998224725', 'F')"))
        .Param(QStringLiteral("c"), codigo)
        .Executar();
    const int paciente = Inteiro(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente WHERE Codigo = %1").arg(codigo));
    const QList<int> profs = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Usuario WHERE Tipo = '2' ORDER BY Ordem"));
    const int formulario = Inteiro(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Clinica_Cadastro_PreConsulta"));
    // The highest Ordem before the inserts; the patient's new consultations are those above it.
    // COALESCE gives 0 on an empty table.
    const int antes = Inteiro(c, QStringLiteral("SELECT COALESCE(MAX(Ordem), 0) FROM KV_Clinica_Consulta"));
    // Every fourth day back from yesterday: about six years, oldest last.
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Cadastro, Data_Agendado, Hora_Chagada, Hora_Inicio, Hora_Fim,"
                              " Ordem_Paciente, Ordem_Profissional, Queixas_Paciente, Conduta_Medica, Observacao,"
                              " Ordem_PreConsulta, PreConsulta_Obrigatoria, PreConsulta_Realizada, Retorno, Prioridade, Posicao,"
                              " Cancelado, Valor) VALUES "),
            QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"), ConsultasDoPaciente, [&](int i) {
                // Row i falls 1 + 4i days back: i = 0 is yesterday and i = 499 is 1997 days back.
                // Professionals rotate through profs. Every third row carries the triage form with
                // both flags set, every fifth an allergy note, every sixth a return and every
                // ninth a priority.
                const QDate dia = Hoje.addDays(-1 - 4 * i);
                const bool triagem = i % 3 == 0;
                return QVariantList{QDateTime(dia.addDays(-7), QTime(10, 0)), QDateTime(dia, QTime(0, 0)), QTime(8, 40),
                                    QTime(9, 0), QTime(9, 25), paciente, profs.at(i % profs.size()),
                                    Rtf(QStringLiteral("Consulta %1: dor lombar há %2 dias, pior ao acordar; nega febre.").arg(i).arg(1 + i % 9)),
                                    Rtf(QStringLiteral("Prescrito analgésico, orientada fisioterapia; retorno em 30 dias (%1).").arg(i)),
                                    i % 5 == 0 ? QStringLiteral("Alergia a dipirona.") : QString(),
                                    triagem ? QVariant(formulario) : QVariant(), triagem, triagem, i % 6 == 0, i % 9 == 0, 1 + i % 12,
                                    QVariant::fromValue(TMoeda::DeInteiro(250))};
            });
    const QList<int> consultas =
        Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Consulta WHERE Ordem > %1 ORDER BY Ordem").arg(antes));
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Atestado, Prescricao, Motivo) VALUES "),
            QStringLiteral("(?, ?, ?, ?, ?)"), int(consultas.size()) * PrescricoesPorConsulta, [&](int i) {
                // Four prescriptions per consultation: i / 4 picks the consultation and n = i % 4
                // gives Codigo n + 1. n = 3 is a certificate, and n = 1 carries a reason. For i =
                // 6: the second consultation, Codigo 3, for 5 days.
                const int n = i % PrescricoesPorConsulta;
                return QVariantList{consultas.at(i / PrescricoesPorConsulta), n + 1, n == 3,
                                    Rtf(n == 3 ? QStringLiteral("Atesto que a paciente esteve em consulta nesta data.")
                                               : QStringLiteral("Ibuprofeno 600 mg - 1 comprimido de 12/12 horas por %1 dias.").arg(3 + n)),
                                    n == 1 ? QStringLiteral("Dor persistente") : QString()};
            });
    // The later inserts address these tables qualified by KV_Imagens. One document type is added
    // and its Ordem is used by every document.
    TGerenciadorTabela(c).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime(Hoje, QTime(8, 0)));
    c.Executar(QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Tipo_Digitalizacao (Codigo, Nome, Inativo) VALUES (1, 'EXAME', 0)"));
    const int tipo = Inteiro(c, QStringLiteral("SELECT MAX(Ordem) FROM KV_Imagens.KV_Clinica_Tipo_Digitalizacao"));
    // Every document carries the same image string made from 20,000 bytes. The documents are dated
    // 50 days apart, so i = 39 falls 1950 days back.
    const QString imagem = TGerais::streamToBase64(QByteArray(20000, 'x'));
    Inserir(c, QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Digitalizacao (Data_Cadastro, Ordem_Usuario, Ordem_Paciente,"
                              " Ordem_Medico, Ordem_Tipo, Observacao, Imagem) VALUES "),
            QStringLiteral("(?, 1, ?, ?, ?, ?, ?)"), Documentos, [&](int i) {
                return QVariantList{QDateTime(Hoje.addDays(-50 * i), QTime(11, 0)), paciente, profs.at(i % profs.size()), tipo,
                                    QStringLiteral("Exame %1").arg(i + 1), imagem};
            });
    c.Executar(QStringLiteral("ANALYZE"));
    return paciente;
}

bool Historico(TConexao& c, TContexto contexto, int paciente)
{
    bool certo = true;
    int consultas = 0, prescricoes = 0, documentos = 0;
    // The whole window: built, shown (it reads in its first show), its prescriptions page.
    const double tela = Melhor(Vezes, [&] {
        TF_Historico h(contexto, paciente, TF_Historico::ModoHistorico, QStringLiteral("MARIA APARECIDA DOS SANTOS"));
        h.show();
        QApplication::processEvents();
        h.PgCtrlFicha->setCurrentWidget(h.TabPrescricao);
        QApplication::processEvents();
        consultas = int(h.Consultas().size());
        prescricoes = int(h.Prescricoes().size());
        documentos = h.DBGridDigitalizacoes->rowCount();
        h.hide();
    });
    // Prescricoes counts the current record's prescriptions only, so it is compared with four, not
    // with the 2,000 in total.
    certo = consultas == ConsultasDoPaciente && prescricoes == PrescricoesPorConsulta && documentos == Documentos;

    // What the window reads, through the rules classes.
    int primeira = -1;
    const double regras = Melhor(Vezes, [&] {
        THistorico historico(c);
        const QList<TConsultaHistorico> lista = historico.Consultas(paciente);
        const QHash<int, QString> especialidades = historico.Especialidades();
        TDigitalizacoes digitalizacoes(c, contexto.Sessao);
        TConsulta docs = digitalizacoes.Listar(paciente);
        int n = 0;
        while (docs.Proximo())
            n += especialidades.contains(docs.Inteiro(QStringLiteral("Ordem_Medico"))) ? 1 : 0;
        // The first consultation in the list is the current record. value(0) gives a default entry
        // on an empty list, and its Ordem is used by the bare timing below, so this block must run
        // first.
        primeira = lista.value(0).Ordem;
        certo = certo && TPrescricoes(c).Listar(primeira).size() == PrescricoesPorConsulta && n == Documentos;
    });
    const double puras = Melhor(Vezes, [&] {
        const int l = ConsultaPura(c, THistorico::Sql_Consultas(), {{QStringLiteral("p"), paciente}})
            + ConsultaPura(c, THistorico::Sql_Especialidades(), {})
            + ConsultaPura(c, TDigitalizacoes::Sql_Listar(), {{QStringLiteral("paciente"), paciente}})
            + ConsultaPura(c, TPrescricoes::Sql_Listar(), {{QStringLiteral("c"), primeira}});
        // Only a loose bound: the four bare statements together must return more rows than the
        // patient has consultations.
        certo = certo && l > ConsultasDoPaciente;
    });
    Saida() << QString::asprintf("  histórico de %d consultas (%d prescrições ao todo, %d na atual, %d documentos)\n", consultas,
                                 ConsultasDoPaciente * PrescricoesPorConsulta, prescricoes, documentos)
            << QString::asprintf("    janela inteira  %8.1f ms   leitura %8.1f ms   consultas puras %8.1f ms   (meta < %.0f ms: %s)\n",
                                 tela, regras, puras, MetaHistoricoMs, tela < MetaHistoricoMs ? "atingida" : "NÃO ATINGIDA");
    Saida().flush();
    return certo && tela < MetaHistoricoMs;
}

// The filter goes into the screen's widgets. The professional is typed as its Codigo, looked up
// from the filter's Ordem, and -1 means no professional.
bool Busca(TConexao& c, TContexto contexto, const char* titulo, const TFiltroBusca& f)
{
    TF_BuscaConsulta tela(contexto);
    tela.CkBoxFiltrarData->setChecked(f.PorData);
    tela.Data1->setDate(f.Data1);
    tela.Data2->setDate(f.Data2);
    if (f.Profissional != -1)
        tela.EdtCodProfissional->setText(
            QString::number(Inteiro(c, QStringLiteral("SELECT Codigo FROM KV_Clinica_Usuario WHERE Ordem = %1").arg(f.Profissional))));
    QVariantMap params;
    if (f.Profissional != -1)
        params.insert(QStringLiteral("prof"), f.Profissional);
    if (f.PorData) {
        params.insert(QStringLiteral("d1"), QDateTime(f.Data1, QTime(0, 0)));
        // d2 is midnight after Data2, so the whole last day falls inside the range.
        params.insert(QStringLiteral("d2"), QDateTime(f.Data2.addDays(1), QTime(0, 0)));
    }
    const QString sql = THistorico::Sql_Buscar(c.Dialeto(), f);
    THistorico historico(c);
    int linhas = 0, puras = 0;
    // An untimed first run, so the bare figure doesn't start cold.
    ConsultaPura(c, sql, params);   // warm-up
    const double pura = Melhor(Vezes, [&] { puras = ConsultaPura(c, sql, params); });
    const double regras = Melhor(Vezes, [&] { linhas = int(historico.Buscar(f).size()); });
    // The screen: the search into its grid; then, shown, the grid's columns fitted and
    // its first page painted.
    const double telaMs = Melhor(Vezes, [&] { tela.Buscar(); });
    tela.show();
    QApplication::processEvents();
    double pintar = std::numeric_limits<double>::max();
    for (int i = 0; i < Vezes; ++i) {
        tela.Buscar();
        QElapsedTimer r;
        r.start();
        QApplication::processEvents();
        tela.DBGridConsultas->viewport()->repaint();
        pintar = std::min(pintar, Ms(r));
    }
    tela.hide();
    // Also checks that the typed Codigo resolved back to the filter's Ordem.
    const bool certo = linhas == puras && tela.DBGridConsultas->model()->rowCount() == puras && tela.Profissional() == f.Profissional;
    const double razao = regras / pura;
    const double razaoTela = telaMs / pura;
    // The goal is judged on the worse of the two ratios, Buscar's and the screen's.
    Saida() << QString::asprintf("  busca %-26s %6d linhas   Buscar %7.1f ms   tela %7.1f ms   pura %7.1f ms   (%.2fx; tela %.2fx;"
                                 " meta %.1fx: %s)   grade ajustada e pintada %5.1f ms%s\n",
                                 titulo, puras, regras, telaMs, pura, razao, razaoTela, MetaBusca,
                                 std::max(razao, razaoTela) <= MetaBusca ? "atingida" : "NÃO ATINGIDA", pintar,
                                 certo ? "" : "  LINHAS DIVERGENTES");
    Saida().flush();
    return certo && std::max(razao, razaoTela) <= MetaBusca;
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TDemonstracao::TTamanho t;
    t.Consultas = total;
    CriarClinica(c, motor, t, Hoje);
    const int paciente = PacienteComHistorico(c);
    Saida() << QString::asprintf("%-10s  %d consultas no total\n", motor,
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Consulta")));

    TGerais gerais(c);
    TParametrosSQL sessao;
    // The session user is the first professional, the same one the professional search uses.
    sessao.FOrdem_Usuario = QString::number(Inteiro(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Tipo = '2'")));
    TLogAcesso log(c, sessao);
    const TContexto contexto{c, gerais, sessao, nullptr, &log};

    bool certo = Historico(c, contexto, paciente);
    TFiltroBusca mes;
    mes.PorData = true;
    // From the first day of the previous month to the day before the first of the current month,
    // so the whole previous month.
    mes.Data1 = QDate(Hoje.year(), Hoje.month(), 1).addMonths(-1);
    mes.Data2 = mes.Data1.addMonths(1).addDays(-1);
    certo = Busca(c, contexto, "por data (um mês)", mes) && certo;
    TFiltroBusca doProf = mes;
    doProf.Profissional = Inteiro(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Tipo = '2'"));
    certo = Busca(c, contexto, "por data e profissional", doProf) && certo;
    TFiltroBusca semana = mes;
    // The seven days that end yesterday.
    semana.Data1 = Hoje.addDays(-7);
    semana.Data2 = Hoje.addDays(-1);
    certo = Busca(c, contexto, "por data (uma semana)", semana) && certo;
    Saida() << (certo ? "  metas atingidas, números conferidos\n" : "  META NÃO ATINGIDA OU NÚMEROS DIVERGENTES\n");
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    // Windows are built and painted without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 100000, Executar);
}
