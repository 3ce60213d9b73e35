/*
 * Checks the patient-access audit screen against the test database prepared by TAmbienteTela.
 * initTestCase inserts one patient, names the workstation and writes two access entries through a
 * shared logger. Each test then builds the screen from a fresh context taken from the environment.
 * The first test expects construction to abort quietly for a non-administrator, after a permission
 * message. The second drives patient lookup, search and export through the screen's widgets and
 * its replaceable export and open hooks, then counts the export's own log entry.
 */
#include "app/U_Acessos_Prontuario.h"
#include "app/uLogAcesso.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/access/uAmbienteTela.h"

#include <QtTest>

class TstProtecaoTelas : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Built in initTestCase only after the workstation name is set, and kept for the whole run.
    // The screen then logs its export through the same logger that wrote the entries it lists.
    std::unique_ptr<TLogAcesso> Log;
    // Id returned for the inserted patient; it stays -1 until initTestCase has run.
    int Paciente = -1;

private slots:
    void initTestCase()
    {
        QVERIFY(A.Preparar());
        Paciente = A.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (7, 'ANA LIMA')"));
        // Set before the logger is built so every logged row carries this name, which
        // buscarEExportar expects in grid column 2.
        A.Sessao.FNome_Micro = QStringLiteral("RECEPCAO-2");
        Log = std::make_unique<TLogAcesso>(A.C(), A.Sessao);
        QVERIFY(Log->Registrar(Paciente, TLogAcesso::Abrir, QStringLiteral("Cadastro de Paciente")));
        // An entry with no patient (-1). The search for code 7 must leave it out, so the grid
        // holds exactly one row.
        QVERIFY(Log->Registrar(-1, TLogAcesso::Abrir, QStringLiteral("Consulta")));
    }

    void soAdministrador()
    {
        TDialogosTesteEscopo dialogos;
        // The flag lives in the shared environment and buscarEExportar sets it to true, so each
        // test sets it itself rather than relying on slot order.
        A.Sessao.FAdministrador = false;
        TContexto c = A.Contexto();
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, TF_Acessos_Prontuario tela(c));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
    }

    // One patient's accesses are listed and exported, and the export is logged too.
    void buscarEExportar()
    {
        TDialogosTesteEscopo dialogos;
        A.Sessao.FAdministrador = true;
        TContexto c = A.Contexto();
        c.Log = Log.get();
        TF_Acessos_Prontuario tela(c);
        // Before any search, export only shows a message; neither hook has been replaced yet.
        tela.Exportar();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Nada para exportar: faça a busca primeiro."));
        tela.EdtCodPaciente->setText(QStringLiteral("7"));
        tela.EdtCodPacienteExit();
        QCOMPARE(tela.LblNomePaciente->text(), QStringLiteral("ANA LIMA"));
        tela.Buscar();
        QCOMPARE(tela.GrdAcessos->rowCount(), 1);
        QCOMPARE(tela.GrdAcessos->item(0, 2)->text(), QStringLiteral("RECEPCAO-2"));
        QCOMPARE(tela.GrdAcessos->item(0, 3)->text(), QStringLiteral("7"));
        QCOMPARE(tela.GrdAcessos->item(0, 4)->text(), QStringLiteral("ANA LIMA"));

        QStringList colunas;
        int linhas = 0;
        QString aberto;
        // Replaces the spreadsheet writer so no file is produced, and captures the headers and row
        // count the screen hands over.
        tela.ExportarPlanilha = [&](const QString&, const QStringList& c, const QList<QVector<QVariant>>& l) {
            colunas = c;
            linhas = int(l.size());
            return QString();
        };
        tela.AbrirArquivo = [&](const QString& a) { aberto = a; };
        tela.Exportar();
        QCOMPARE(linhas, 1);
        QCOMPARE(colunas.value(0), QStringLiteral("Data/Hora"));
        QVERIFY(aberto.endsWith(QStringLiteral(".xlsx")));
        // The export is itself an audited action, counted by its action name in the log table.
        QCOMPARE(A.Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso WHERE Acao = 'Exportar'")), 1);

        // A code with no patient: the test expects Buscar, not the lookup, to report it.
        tela.EdtCodPaciente->setText(QStringLiteral("999"));
        tela.EdtCodPacienteExit();
        tela.Buscar();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Paciente não encontrado!"));
    }
};

QTEST_MAIN(TstProtecaoTelas)
#include "tst_protecao_telas.moc"
