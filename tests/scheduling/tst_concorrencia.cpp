// Several desks (processes, each with its own connection) booking and registering
// presence for the same professional and day at once.
#include "platform/db/uErroBanco.h"
#include "scheduling/uAgendamento.h"
#include "scheduling/uListasDia.h"
#include "uFixtureAgenda.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

// Number of child processes (desks) started by the parent test.
constexpr int Filhos = 8;
// Own patient codes are indice * 100 + j with j from 1 to 6, so two children never share one, and
// none collides with the disputed codes 1 to 3.
constexpr int PropriosPorFilho = 6;
constexpr int Disputados = 3;      // every desk tries to book these same patients
constexpr int CodigoProfissional = 10;
constexpr int CodigoCaixa = 1;

// Returns the Ordem of the row with the given Codigo, or -1 when no row opens.
int OrdemPorCodigo(TConexao& c, const QString& tabela, int codigo)
{
    TConsulta q(c, QStringLiteral("SELECT Ordem FROM %1 WHERE Codigo = :c").arg(tabela));
    return q.Param(QStringLiteral("c"), codigo).Abrir() ? q.Inteiro(QStringLiteral("Ordem")) : -1;
}

// One desk: its own patients (every fifth one failing after the money was written),
// then the disputed ones, registering presence as it goes; then presence for every
// row of the day still without it. Prints its counts.
int Filho(const QStringList& args)
{
    // Arguments: 0 is the program, 1 is "--filho", 2 the child index, 3 the database root, 4 the
    // base suffix and 5 the shared start instant in milliseconds.
    const int indice = args.at(2).toInt();
    TConfigBanco config = TBancoTeste::ConfigPara(args.at(3), args.at(4));
    const qint64 largada = args.at(5).toLongLong();
    // Each child opens its own connection, so the bookings compete at the database and not inside
    // one process.
    TConexao conexao(config);
    // Exit code 2 tells the parent the connection failed. The parent prints the code together with
    // the child's stderr.
    if (!conexao.Conectado())
        return 2;
    int agendados = 0, recusados = 0, falhas = 0, presencas = 0, jaPresentes = 0;
    try {
        conexao.UsarBase(QStringLiteral("KV_Principal"));
        TParametrosSQL sessao;
        sessao.FOrdem_Usuario = QString::number(TFixtureAgenda::Usuario);
        sessao.FOrdem_Unidade_Logada = QString::number(TFixtureAgenda::Unidade);
        sessao.FOrdem_Unidade_Usuario = sessao.FOrdem_Unidade_Logada;
        const int profissional = OrdemPorCodigo(conexao, QStringLiteral("KV_Clinica_Usuario"), CodigoProfissional);
        const int caixa = OrdemPorCodigo(conexao, QStringLiteral("KV_Caixas"), CodigoCaixa);
        TAgendamento agendamento(conexao, sessao);
        TListasDia listas(conexao, sessao);
        const QDate hoje = QDate::currentDate();

        // Polls every 5 ms until the common start instant, so all desks begin booking together
        // instead of in launch order.
        while (QDateTime::currentMSecsSinceEpoch() < largada)
            QThread::msleep(5);

        // Own patients are booked first and the three disputed ones last, in the same order on
        // every desk.
        QList<int> codigos;
        for (int j = 1; j <= PropriosPorFilho; ++j)
            codigos << indice * 100 + j;
        for (int j = 1; j <= Disputados; ++j)
            codigos << j;
        for (int n = 0; n < codigos.size(); ++n) {
            const int codigo = codigos.at(n);
            TNovoAgendamento a;
            a.Data = hoje;
            a.Ordem_Paciente = OrdemPorCodigo(conexao, QStringLiteral("KV_Clinica_Paciente"), codigo);
            a.Nome_Paciente = QStringLiteral("Paciente %1").arg(codigo);
            a.Ordem_Profissional = profissional;
            // Even codes are booked as priority, so both lists get rows to number later.
            a.Prioridade = codigo % 2 == 0;
            a.Valor = QStringLiteral("100,00");
            a.Ordem_Caixa = caixa;
            // Bookings at even positions in the list carry a cash receipt of 100 and odd ones
            // carry none. The parent still expects exactly one account and one ADT entry per
            // booking either way.
            if (n % 2 == 0) {
                a.Recebimento.Valor_Base = a.Recebimento.Receber = a.Recebimento.Dinheiro = TMoeda::DeInteiro(100);
                a.Recebimento.Recebido = a.Recebimento.Dinheiro;
            }
            // Only own codes ending in 4 match, since 100 * indice is divisible by 5 and j = 4
            // leaves remainder 4. That is one failure per child (104, 204, ... 804), 8 in all.
            const bool falhar = codigo > 100 && codigo % 5 == 4;
            // A hook is installed before every booking, so the throw hits only the chosen one. The
            // error is raised from inside Agendar.
            agendamento.DefinirGancho([falhar](const QString&) {
                if (falhar)
                    throw TErroBanco(QStringLiteral("falha simulada"));
            });
            try {
                const TResultadoAgendamento r = agendamento.Agendar(a);
                // A false result is a refusal, which is what a desk gets when another desk has
                // already booked a disputed patient.
                if (!r) {
                    ++recusados;
                    continue;
                }
                ++agendados;
            } catch (const TErroBanco&) {
                // Any error other than the simulated one escapes to the outer catch, and the child
                // exits with 4.
                if (!falhar)
                    throw;
                ++falhas;
                continue;
            }
        }
        // Every desk now registers whoever it sees without a position.
        for (TLista lista : {TLista::Normal, TLista::Prioridade})
            for (const TLinhaAtendimento& l : listas.Carregar(lista, profissional, hoje, true)) {
                const TResultadoAgenda r = listas.RegistrarPresenca(l.Atendimento);
                if (r)
                    ++presencas;
                else if (r.Mensagem == u"Presença já registrada!")
                    ++jaPresentes;
                else
                    return 3;
            }
    } catch (const TErroBanco& e) {
        fprintf(stderr, "erro: %s\n", qPrintable(e.Mensagem()));
        return 4;
    }
    // Prints five counts on one line for the parent to split on spaces; the parent sums only the
    // first four.
    printf("%d %d %d %d %d\n", agendados, recusados, falhas, presencas, jaPresentes);
    return 0;
}

} // namespace

class TstConcorrencia : public QObject {
    Q_OBJECT
    TFixtureAgenda F;

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
    }

    void variasMesasAoMesmoTempo()
    {
        // Code 10 matches CodigoProfissional, which is how the children find this professional.
        F.NovoProfissional(CodigoProfissional, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        // Creates cash register 1 and lets the fixture user receive there, since half the bookings
        // pay in cash.
        const int caixa = F.Inserir(QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (1, :c, 'Recepção')"),
                                    {{QStringLiteral("c"), CodigoCaixa}});
        F.Executar(QStringLiteral("INSERT INTO KV_Usuario_Caixas (Ordem_Usuario, Ordem_Caixa, Receber) VALUES (:u, :c, 1)"),
                   {{QStringLiteral("u"), TFixtureAgenda::Usuario}, {QStringLiteral("c"), caixa}});
        // Every disputed patient should be booked exactly once. Each own patient should be booked
        // too, except codes ending in 4: 3 + 48 - 8 = 43.
        int esperados = Disputados;
        for (int j = 1; j <= Disputados; ++j)
            F.NovoPaciente(j, QStringLiteral("Disputado %1").arg(j));
        for (int i = 1; i <= Filhos; ++i)
            for (int j = 1; j <= PropriosPorFilho; ++j) {
                F.NovoPaciente(i * 100 + j, QStringLiteral("Paciente %1").arg(i * 100 + j));
                esperados += (i * 100 + j) % 5 == 4 ? 0 : 1;
            }

        // Starting 1.5 s ahead gives all eight processes time to connect before the common start
        // instant.
        const qint64 largada = QDateTime::currentMSecsSinceEpoch() + 1500;
        QList<QProcess*> processos;
        for (int i = 1; i <= Filhos; ++i) {
            auto* p = new QProcess(this);
            // Relaunches this same executable with "--filho", which main routes to Filho instead
            // of the test runner.
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--filho"), QString::number(i), F.Banco->Raiz(), F.Banco->Config().SufixoBase,
                      QString::number(largada)});
            processos << p;
        }
        int agendados = 0, recusados = 0, falhas = 0, presencas = 0;
        for (QProcess* p : processos) {
            // Allows each child up to 240 seconds to finish.
            QVERIFY(p->waitForFinished(240000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QVERIFY2(p->exitCode() == 0, qPrintable(QString::number(p->exitCode()) + QLatin1Char(' ')
                                                    + QString::fromUtf8(p->readAllStandardError())));
            const QStringList n = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char(' '));
            QCOMPARE(n.size(), 5);
            agendados += n.at(0).toInt();
            recusados += n.at(1).toInt();
            falhas += n.at(2).toInt();
            presencas += n.at(3).toInt();
        }

        // No booking lost, none doubled: each disputed patient booked once.
        QCOMPARE(agendados, esperados);
        // Each disputed patient is accepted by one desk and refused by the other seven: 3 × 7 = 21
        // refusals.
        QCOMPARE(recusados, Disputados * (Filhos - 1));
        // 48 own bookings minus the 40 that succeeded leaves the 8 simulated failures.
        QCOMPARE(falhas, Filhos * PropriosPorFilho - (esperados - Disputados));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta")), esperados);
        // The number of distinct patients equals the number of rows, so no patient was booked
        // twice.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT COUNT(DISTINCT Ordem_Paciente) FROM KV_Clinica_Consulta")), esperados);

        // One account and one "ADT" entry per booking, each tied to its own booking;
        // failed bookings left neither behind.
        QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Contas")), esperados);
        QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = 'ADT'")), esperados);
        QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Caixa")), esperados);
        // Counts bookings whose account belongs to their own patient and has a cash entry. Each
        // booking must be matched this way exactly once.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT COUNT(DISTINCT C.Ordem_Financeiro_Contas) FROM KV_Clinica_Consulta C"
                                          " INNER JOIN KV_Financeiro_Contas A ON A.Ordem = C.Ordem_Financeiro_Contas"
                                          " INNER JOIN KV_Financeiro_Caixa X ON X.Ordem_Financeiro_Contas = A.Ordem"
                                          " WHERE A.Ordem_Cli_For = C.Ordem_Paciente")),
                 esperados);

        // Everyone present once, positions 1..n in each list with no repeat.
        QCOMPARE(presencas, esperados);
        // In each list, positions read in order must run 1, 2, 3, ... with no null, gap or repeat.
        // The final check makes sure the list was not empty.
        for (int prioridade : {0, 1}) {
            TConsulta q(F.C(), QStringLiteral("SELECT Posicao FROM KV_Clinica_Consulta WHERE Prioridade = :p ORDER BY Posicao"));
            q.Param(QStringLiteral("p"), prioridade).Executar();
            int esperado = 1;
            while (q.Proximo()) {
                QVERIFY(!q.Nulo(QStringLiteral("Posicao")));
                QCOMPARE(q.Inteiro(QStringLiteral("Posicao")), esperado++);
            }
            QVERIFY(esperado > 1);
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The same binary serves as the test runner and as a child desk, depending on the first
    // argument.
    if (argc > 1 && qstrcmp(argv[1], "--filho") == 0)
        return Filho(app.arguments());
    TstConcorrencia teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_concorrencia.moc"
