// Several workstations (processes, each with its own connection) adding prescriptions
// to the same consultation at once: every number 1..n exactly once.
#include "consultation/uPrescricoes.h"
#include "platform/db/uErroBanco.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

// Children alternate between two consultations, so each consultation ends with Filhos / 2 *
// PorFilho = 6 / 2 * 8 = 24 prescriptions.
constexpr int Filhos = 6;
constexpr int PorFilho = 8;

// args is the full argument list: index 0 is the program, 1 the --filho flag, then database root,
// base suffix, consultation and start time. Exit codes 2, 3 and 4 tell the parent whether
// connecting, an insert or a database exception failed.
int Filho(const QStringList& args)
{
    TConfigBanco config = TBancoTeste::ConfigPara(args.at(2), args.at(3));
    const int consulta = args.at(4).toInt();
    const qint64 largada = args.at(5).toLongLong();
    TConexao conexao(config);
    if (!conexao.Conectado())
        return 2;
    try {
        conexao.UsarBase(QStringLiteral("KV_Principal"));
        TPrescricoes p(conexao);
        // A pause between reading the number and inserting widens the window a
        // missing lock would leave open.
        p.DefinirGancho([] { QThread::msleep(15); });
        // Every child waits for the same wall-clock start instead of starting in launch order, so
        // their inserts overlap.
        while (QDateTime::currentMSecsSinceEpoch() < largada)
            QThread::msleep(5);
        for (int i = 0; i < PorFilho; ++i)
            if (!p.Inserir(consulta, QByteArray("{\\rtf1 receita}"), QString()))
                return 3;
    } catch (const TErroBanco& e) {
        fprintf(stderr, "erro: %s\n", qPrintable(e.Mensagem()));
        return 4;
    }
    return 0;
}

} // namespace

class TstConcorrenciaPrescricao : public QObject {
    Q_OBJECT
    TFixtureAgenda F;

private slots:
    void initTestCase() { QVERIFY(F.Preparar()); }

    void numerosSemRepeticao()
    {
        const int prof = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        const int consulta = F.Consulta(prof, F.NovoPaciente(1, QStringLiteral("PACIENTE")), QDate::currentDate());
        const int outra = F.Consulta(prof, F.NovoPaciente(2, QStringLiteral("OUTRO")), QDate::currentDate());
        // The start time is set 1.5 s ahead so that all six processes have time to launch and
        // connect before it.
        const qint64 largada = QDateTime::currentMSecsSinceEpoch() + 1500;
        QList<QProcess*> processos;
        for (int i = 0; i < Filhos; ++i) {
            auto* p = new QProcess(this);
            // Half the desks write on a second consultation: its numbers are its own.
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--filho"), F.Banco->Raiz(), F.Banco->Config().SufixoBase,
                      QString::number(i % 2 ? outra : consulta), QString::number(largada)});
            processos << p;
        }
        for (QProcess* p : processos) {
            // Each child gets up to 240 s; its stderr is added to the failure message so the
            // child's error text is visible.
            QVERIFY(p->waitForFinished(240000));
            QVERIFY2(p->exitCode() == 0, qPrintable(QString::number(p->exitCode()) + QLatin1Char(' ')
                                                    + QString::fromUtf8(p->readAllStandardError())));
        }
        // For each consultation the row count, the distinct Codigo count and the MAX(Codigo) must
        // all be 24. If codes start at 1, that holds only for exactly 1..24 with no gap or repeat.
        for (int c : {consulta, outra}) {
            const QVariantMap p{{QStringLiteral("c"), c}};
            const int total = Filhos / 2 * PorFilho;
            QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Ordem_Consulta = :c"), p), total);
            QCOMPARE(F.Inteiro(QStringLiteral("SELECT COUNT(DISTINCT Codigo) FROM KV_Clinica_Consulta_Prescricao"
                                              " WHERE Ordem_Consulta = :c"), p), total);
            QCOMPARE(F.Inteiro(QStringLiteral("SELECT MAX(Codigo) FROM KV_Clinica_Consulta_Prescricao WHERE Ordem_Consulta = :c"), p),
                     total);
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One executable is both the test runner and the child: the flag is checked before QtTest
    // parses the arguments.
    if (argc > 1 && qstrcmp(argv[1], "--filho") == 0)
        return Filho(app.arguments());
    TstConcorrenciaPrescricao teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_concorrencia_prescricao.moc"
