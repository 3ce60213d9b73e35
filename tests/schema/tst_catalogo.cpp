/*
 * Checks the table manager against a test database. initTestCase builds the image and main
 * catalogues once under KV_Imagens and KV_Principal. The later slots damage that shared schema by
 * dropping a column, a registry row or a table, and expect CriarTabelas to restore it. Every
 * catalogue table must end up with its catalogue columns in order after ordem, and with exactly
 * one row in KV_Atualizacoes_Tabelas. Slots share one database in declaration order, except the
 * last, which runs two creators at once on a separate TBancoTeste.
 */
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QtTest>
#include <thread>

namespace {
const QString Principal = QStringLiteral("KV_Principal");
const QString Imagens = QStringLiteral("KV_Imagens");
// Build1 is a fixed past build. Build2 is one hour ahead of now, so it is newer than Build1 and
// than anything stamped during the run.
const QDateTime Build1(QDate(2026, 1, 10), QTime(8, 0));
const QDateTime Build2 = QDateTime::currentDateTime().addSecs(3600);   // "newer executable"

// Gives the expected listing for one table: ordem first, then the catalogue columns in order,
// lower-cased to match Colunas. For example, columns Nome, Fone give ordem, nome, fone.
QStringList Esperadas(const TTabelaCatalogo& t)
{
    QStringList nomes{QStringLiteral("ordem")};
    for (const auto& c : t.Colunas)
        nomes << c.first.toLower();
    return nomes;
}
} // namespace

class TstCatalogo : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    TConexao& C() { return FBanco->Conexao(); }
    const TDialeto& D() { return C().Dialeto(); }

    int Registros(const QString& base, const QString& tabela)
    {
        // Qualifies the registry table with the base, so the image base and the main base are each
        // counted in their own registry.
        TConsulta q(C(), QStringLiteral("SELECT COUNT(*) N FROM %1 WHERE Tabela = :t")
                             .arg(TDialeto::Qualificar(base, QStringLiteral("KV_Atualizacoes_Tabelas"))));
        q.Param(QStringLiteral("t"), tabela).Abrir();
        return q.Inteiro(QStringLiteral("N"));
    }
    QStringList Colunas(const QString& base, const QString& tabela)
    {
        // Lower-cases what the dialect reports, so the comparison with Esperadas ignores the case
        // the server uses.
        QStringList c = D().Colunas(C().Db(), base, tabela);
        for (QString& n : c)
            n = n.toLower();
        return c;
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        TGerenciadorTabela g(C());
        g.CriarTabelasImagens(Imagens, Build1);
        g.CriarTabelas(Principal, Build1);
    }
    void cleanupTestCase() { FBanco.reset(); }

    void todasAsTabelasEColunasEmOrdem()
    {
        for (const TTabelaCatalogo& t : CatalogoPrincipal()) {
            QCOMPARE(Colunas(Principal, t.Nome), Esperadas(t));
            QCOMPARE(Registros(Principal, t.Nome), 1);
        }
        for (const TTabelaCatalogo& t : CatalogoImagens()) {
            QCOMPARE(Colunas(Imagens, t.Nome), Esperadas(t));
            QCOMPARE(Registros(Imagens, t.Nome), 1);
        }
        QVERIFY(!D().ExisteTabela(C().Db(), Principal, QStringLiteral("KV_Clinica_Digitalizacao")));
        QVERIFY(D().ExisteIndice(C().Db(), Principal, QStringLiteral("IX_KV_Credito_Ordem_Financeiro_Contas")));
        QVERIFY(D().ExisteIndice(C().Db(), Principal, QStringLiteral("IX_KV_Credito_Ordem_Cli_For")));
    }

    // Defaults of the catalogue hold for a row that names nothing else.
    void padroes()
    {
        // RETURNING hands back the generated Ordem, so the row can be read again without knowing
        // the sequence.
        TConsulta ins(C(), QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Descricao) "
                                          "VALUES (1, 1, 'x') RETURNING Ordem"));
        QVERIFY(ins.Abrir());
        TConsulta q(C(), QStringLiteral("SELECT * FROM KV_Financeiro_Caixa WHERE Ordem = :o"));
        QVERIFY(q.Param(QStringLiteral("o"), ins.Inteiro(QStringLiteral("Ordem"))).Abrir());
        QCOMPARE(q.Texto(QStringLiteral("Tipo_Movimento")), QStringLiteral("ABR"));
        QVERIFY(q.DataHora(QStringLiteral("Data")).isValid());
        // An unset money column must read back equal to a default-constructed TMoeda.
        QCOMPARE(q.Moeda(QStringLiteral("Dinheiro")), TMoeda());
        // The password column takes a hash.
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Senha) VALUES (99, 'x', :s)"))
            .Param(QStringLiteral("s"), QString(97, u'h')).Executar();
        // Deletes user 99 so later slots and counts do not see it.
        TConsulta(C(), QStringLiteral("DELETE FROM KV_Clinica_Usuario WHERE Codigo = 99")).Executar();
    }

    // An up-to-date database costs two statements per table (and one listing the columns).
    void inicioComumEBarato()
    {
        TGerenciadorTabela g(C());
        // Only statements issued by this call are counted, by reading the connection's counter
        // before and after.
        const quint64 antes = C().ComandosExecutados();
        g.CriarTabelas(Principal, Build1);
        const quint64 gastos = C().ComandosExecutados() - antes;
        const int tabelas = CatalogoPrincipal().size();
        // The bound is two per table plus six. For example, 40 tables allow 86 statements. On
        // failure the actual count is printed.
        QVERIFY2(gastos <= quint64(2 * tabelas + 6), qPrintable(QString::number(gastos)));
        // A revisit with the same build must not add a second registry row.
        QCOMPARE(Registros(Principal, QStringLiteral("KV_Clinica_Paciente")), 1);
    }

    // A dropped column comes back at the next start, like a missing table, with the same build.
    void colunaRemovidaVolta()
    {
        // The registry row for the table stays, so only the column comparison can trigger the
        // rebuild.
        C().Executar(QStringLiteral("ALTER TABLE KV_Clinica_Paciente DROP COLUMN Email"));
        TGerenciadorTabela g(C());
        g.CriarTabelas(Principal, Build1);
        QVERIFY(Colunas(Principal, QStringLiteral("KV_Clinica_Paciente")).contains(QStringLiteral("email")));
        // Existing indexes are left alone on the revisit.
        QVERIFY(D().ExisteIndice(C().Db(), Principal, QStringLiteral("IX_KV_Credito_Ordem_Cli_For")));
        // Restoring the column duplicates no registry row for this table or any other.
        for (const TTabelaCatalogo& t : CatalogoPrincipal())
            QCOMPARE(Registros(Principal, t.Nome), 1);
    }

    void registroApagadoRevisitaATabela()
    {
        // Both the column and its registry row are gone, so the missing registry row alone must
        // lead to a revisit that brings Nome back and writes exactly one row.
        C().Executar(QStringLiteral("ALTER TABLE KV_Bancos DROP COLUMN Nome"));
        TConsulta(C(), QStringLiteral("DELETE FROM KV_Atualizacoes_Tabelas WHERE Tabela = 'KV_Bancos'")).Executar();
        TGerenciadorTabela(C()).CriarTabelas(Principal, Build1);
        QCOMPARE(Registros(Principal, QStringLiteral("KV_Bancos")), 1);
        QVERIFY(Colunas(Principal, QStringLiteral("KV_Bancos")).contains(QStringLiteral("nome")));
    }

    void tabelaApagadaVoltaComUmSoRegistro()
    {
        // The registry row survives the drop, so after CriarTabelas there must still be one row,
        // not the old one plus a new one.
        C().Executar(QStringLiteral("DROP TABLE KV_Chat_Perfils"));
        TGerenciadorTabela(C()).CriarTabelas(Principal, Build1);
        QVERIFY(D().ExisteTabela(C().Db(), Principal, QStringLiteral("KV_Chat_Perfils")));
        QCOMPARE(Registros(Principal, QStringLiteral("KV_Chat_Perfils")), 1);
    }

    void tabelasDeRelatorio()
    {
        TGerenciadorTabela g(C());
        // Returns true when it builds on this store. The repeat with the same build at the end of
        // this block must return false.
        QVERIFY(g.CriarTabelaReportBuild(Principal, Build1));
        for (const TTabelaLivre& t : CatalogoRelatorios()) {
            QVERIFY2(D().ExisteTabela(C().Db(), Principal, t.Nome), qPrintable(t.Nome));
            for (const TIndiceCatalogo& i : t.Indices)
                QVERIFY2(D().ExisteIndice(C().Db(), Principal, i.Nome), qPrintable(i.Nome));
        }
        // rb_field gets one registry row, like the catalogue tables.
        QCOMPARE(Registros(Principal, QStringLiteral("rb_field")), 1);
        QVERIFY(!g.CriarTabelaReportBuild(Principal, Build1));

        // Folders and items number themselves; the key stays unique.
        TConsulta f(C(), QStringLiteral("INSERT INTO rb_folder (folder_name, parent_id) VALUES ('App_Quelvora', 0) RETURNING folder_id"));
        QVERIFY(f.Abrir());
        QVERIFY(f.Inteiro(QStringLiteral("folder_id")) >= 1);
        // The same folder_name and parent_id a second time must be rejected by the database and
        // arrive as TErroBanco.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TConsulta(C(), QStringLiteral("INSERT INTO rb_folder (folder_name, parent_id) VALUES ('App_Quelvora', 0)")).Executar());

        // A newer executable on a store without id_online adds it and keeps the rows.
        C().Executar(QStringLiteral("ALTER TABLE rb_item DROP COLUMN id_online"));
        // Only Build2, newer than the stored build, makes the call return true and revisit
        // rb_item.
        QVERIFY(g.CriarTabelaReportBuild(Principal, Build2));
        QVERIFY(Colunas(Principal, QStringLiteral("rb_item")).contains(QStringLiteral("id_online")));
        QCOMPARE(Registros(Principal, QStringLiteral("rb_field")), 1);
        // The query on rb_folder still opens after the upgrade.
        QVERIFY(TConsulta(C(), QStringLiteral("SELECT folder_id FROM rb_folder")).Abrir());
    }

    // Two workstations starting at once on a new database: both finish, one registry row each.
    void duasEstacoesAoMesmoTempo()
    {
        TBancoTeste novo;
        QVERIFY(novo.Pronto());
        const TConfigBanco config = novo.Config();
        QStringList erros;
        QMutex trava;
        // Each thread opens its own TConexao from the copied config. Errors go through the mutex
        // because both threads append to the same list.
        auto estacao = [&] {
            try {
                TConexao c(config);
                c.UsarBase(Principal);
                TGerenciadorTabela(c).CriarTabelas(Principal, Build1);
            } catch (const std::exception& e) {
                QMutexLocker l(&trava);
                erros << QString::fromUtf8(e.what());
            }
        };
        std::thread a(estacao), b(estacao);
        // Both threads are joined before erros is read.
        a.join();
        b.join();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        // Groups registry rows by table. Each group must hold one row and the number of groups
        // must equal the catalogue size, so neither a duplicate nor a missing table passes.
        TConsulta q(novo.Conexao(), QStringLiteral("SELECT Tabela, COUNT(*) N FROM KV_Atualizacoes_Tabelas GROUP BY Tabela"));
        q.Executar();
        int tabelas = 0;
        while (q.Proximo()) {
            QCOMPARE(q.Inteiro(QStringLiteral("N")), 1);
            ++tabelas;
        }
        QCOMPARE(tabelas, CatalogoPrincipal().size());
    }
};

QTEST_GUILESS_MAIN(TstCatalogo)
#include "tst_catalogo.moc"
