// Start-up against half-made, damaged or contended databases, and the one line of
// --preparar-banco. Children are this program run with --preparar: the same call as
// the program's own --preparar-banco.
#include "app/uConfig.h"
#include "app/uInicializacao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uCatalogo.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <unistd.h>
#endif

namespace {

// --preparar CONFIG RAIZ SUFIXO LARGADA [ninguem]
int Filho(const QStringList& args)
{
#ifdef Q_OS_UNIX
    // Files root may write anyway: an ordinary user is what the check is for.
    if (args.size() > 6 && args.at(6) == u"ninguem" && ::geteuid() == 0) {
        // Drops the supplementary groups, then the group, then the user, in that order because a
        // process that has given up root can no longer change its group. Any failure ends the
        // child with status 9.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 9;
    }
#endif
    // Argument 5 is a start time in milliseconds since the epoch. The child waits in 2 ms sleeps
    // until then so several children can begin together; a value of 0 starts at once.
    const qint64 largada = args.at(5).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < largada)
        QThread::msleep(2);
    // Argument 1 is --preparar; the config file, data root and suffix come from arguments 2 to 4.
    TInicializacao::TOpcoes opcoes;
    opcoes.ArquivoConfig = args.at(2);
    opcoes.Executavel = QCoreApplication::applicationFilePath();
    opcoes.RaizDados = args.at(3);
    opcoes.SufixoBase = args.at(4);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    // The return value becomes the exit status that the slots check: 0 when ready, and 1 in the
    // failures they test.
    return TInicializacao::PrepararBanco(opcoes, saida, erros);
}

// --aviso RAIZ SUFIXO: a statement the server answers with a notice.
int FilhoAviso(const QStringList& args)
{
    // Uses the same test settings as the parent for the given root and suffix, and returns 2 if it
    // cannot connect.
    TConexao c(TBancoTeste::ConfigPara(args.at(2), args.at(3)));
    if (!c.Conectado())
        return 2;
    // With IF EXISTS on a missing table, PostgreSQL answers with a notice. semAvisosDoServidor
    // then checks that stderr stayed empty.
    QSqlQuery(c.Db()).exec(QStringLiteral("DROP TABLE IF EXISTS quelvora_tabela_que_nao_existe"));
    return 0;
}

struct TSaida {
    // Stays -1 when the child did not end within the wait or did not exit normally.
    int Status = -1;
    QString Saida;
    QString Erros;
};

} // namespace

class TstInicioRobusto : public QObject {
    Q_OBJECT
    QTemporaryDir FPasta;
    TConfigBanco FBanco;
    TInicializacao::TOpcoes FOpcoes;

    bool PostgreSQL() const { return FBanco.Motor() == TMotor::PostgreSQL; }
    QString Raiz() const { return FBanco.RaizDados; }
    // The folder named after the instance part of the server under the data root, where the
    // embedded engine keeps its .db files.
    QString PastaInstancia() const { return Raiz() + TConexao::ParteInstancia(FBanco.Servidor) + u'/'; }

    void EscreverConfig(const QString& usuario = QString())
    {
        TConfigIni c;
        c.Banco = FBanco.Banco;
        c.Servidor = FBanco.Servidor;
        c.Usuario = usuario.isEmpty() ? FBanco.Usuario : usuario;
        // The password is encoded before writing, which is the form Config.ini holds.
        c.Senha = TConfigIni::CodificarSenha(FBanco.Senha);
        QVERIFY(c.Escrever(FOpcoes.ArquivoConfig));
    }

    // Back to an empty server: no database, no file, no login of the program's (and the
    // Config.ini a first start rewrote names the server's administrator again).
    void Limpar()
    {
        TBancoTeste::ApagarBases(FBanco);
        // The instance folder is removed as well, so no file of the embedded engine outlives the
        // cleanup.
        QDir(PastaInstancia()).removeRecursively();
        if (PostgreSQL())
            EscreverConfig();
    }

    QProcess* Lancar(qint64 largada, const QStringList& extra = {})
    {
        // Parented to the test object so it is freed even if Esperar never runs; Esperar also
        // calls deleteLater.
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--preparar"), FOpcoes.ArquivoConfig, Raiz(), FBanco.SufixoBase,
                             QString::number(largada)} + extra);
        return p;
    }

    static TSaida Esperar(QProcess* p)
    {
        TSaida s;
        // Waits up to 240 s. The output is read even when the child timed out, crashed or was
        // killed.
        if (p->waitForFinished(240000) && p->exitStatus() == QProcess::NormalExit)
            s.Status = p->exitCode();
        s.Saida = QString::fromUtf8(p->readAllStandardOutput());
        s.Erros = QString::fromUtf8(p->readAllStandardError());
        p->deleteLater();
        return s;
    }

    // An ordinary start in this process; the connection is returned for checks.
    std::unique_ptr<TConexao> Iniciar()
    {
        TDialogosTeste dialogos;
        TParametrosSQL p;
        TInicializacao inicio(p, dialogos);
        // TomarConexao hands the connection to the caller, so it outlives the local
        // TInicializacao.
        if (inicio.Executar(FOpcoes) == TInicializacao::TResultado::Pronto)
            return inicio.TomarConexao();
        // On failure, the error and the box texts go to the test log, and null is returned for the
        // caller's QVERIFY.
        qWarning() << "início:" << inicio.Erro() << dialogos.Textos();
        return nullptr;
    }

    // A start that is expected to fail: its result and what it said.
    TInicializacao::TResultado Tentar(QString& erro)
    {
        TDialogosTeste dialogos;
        TParametrosSQL p;
        TInicializacao inicio(p, dialogos);
        const auto r = inicio.Executar(FOpcoes);
        erro = inicio.Erro();
        return r;
    }

    // Every table of both catalogues with every column, and its registry row.
    static QString EsquemaIncompleto(TConexao& c)
    {
        const TDialeto& d = c.Dialeto();
        // Checks the image catalogue first, then the main one. For each table it looks in turn for
        // the table itself, each column, and a registry count of exactly one. It returns the first
        // gap as a name, for example "KV_Principal.KV_Clinica_Usuario.Senha"; an empty string
        // means complete.
        for (const auto& [base, catalogo] : {std::pair{QStringLiteral("KV_Imagens"), &CatalogoImagens()},
                                             std::pair{QStringLiteral("KV_Principal"), &CatalogoPrincipal()}}) {
            for (const TTabelaCatalogo& t : *catalogo) {
                if (!d.ExisteTabela(c.Db(), base, t.Nome))
                    return base + u'.' + t.Nome;
                const QStringList colunas = d.Colunas(c.Db(), base, t.Nome);
                for (const auto& coluna : t.Colunas)
                    if (!colunas.contains(coluna.first, Qt::CaseInsensitive))
                        return base + u'.' + t.Nome + u'.' + coluna.first;
                TConsulta q(c, QStringLiteral("SELECT COUNT(*) N FROM %1 WHERE Tabela = :t")
                                   .arg(TDialeto::Qualificar(base, QStringLiteral("KV_Atualizacoes_Tabelas"))));
                // The registry count is checked only when the query opens; a query that fails
                // reports no gap.
                if (q.Param(QStringLiteral("t"), t.Nome).Abrir() && q.Inteiro(QStringLiteral("N")) != 1)
                    return QStringLiteral("registro de ") + t.Nome;
            }
        }
        return {};
    }

    static int Contar(TConexao& c, const QString& tabela)
    {
        TConsulta q(c, QStringLiteral("SELECT COUNT(*) N FROM ") + tabela);
        // Returns -1 when the query fails, for example on a missing table, which keeps that case
        // apart from an empty table.
        return q.Abrir() ? q.Inteiro(QStringLiteral("N")) : -1;
    }

private slots:
    void initTestCase()
    {
        // The port variable is required whether PostgreSQL comes from the config or from the
        // requested engine.
        if (PostgreSQL() || TBancoTeste::MotorPedido() == TMotor::PostgreSQL)
            QVERIFY2(!qEnvironmentVariable("QUELVORA_TESTE_PGPORTA").isEmpty(), "QUELVORA_TESTE_PGPORTA não definida");
        FBanco = TBancoTeste::ConfigPara(FPasta.filePath(QStringLiteral("dados")) + u'/',
                                         QStringLiteral("_rob%1").arg(QCoreApplication::applicationPid()));
        FOpcoes.ArquivoConfig = FPasta.filePath(QStringLiteral("Config.ini"));
        FOpcoes.Executavel = QCoreApplication::applicationFilePath();
        FOpcoes.RaizDados = FBanco.RaizDados;
        FOpcoes.SufixoBase = FBanco.SufixoBase;
        // Written here so the file also exists on SQLite, where Limpar does not write it.
        EscreverConfig();
        Limpar();
    }
    void cleanupTestCase() { Limpar(); }

    // A start repairs the image database exactly like the main one.
    void imagensReparadas_data()
    {
        QTest::addColumn<QString>("dano");
        QTest::newRow("tabela apagada") << QStringLiteral("tabela");
        QTest::newRow("registro apagado") << QStringLiteral("registro");
        QTest::newRow("arquivo vazio") << QStringLiteral("arquivo");
    }

    void imagensReparadas()
    {
        QFETCH(QString, dano);
        // An emptied image file only applies to the embedded engine.
        if (dano == u"arquivo" && PostgreSQL())
            QSKIP("só o banco embutido guarda as imagens num arquivo");
        Limpar();
        {
            auto c = Iniciar();
            QVERIFY(c);
            // The damage is done after a good start, with the connection closed when the block
            // ends. It is one of three kinds: the data table dropped, or the type table and the
            // registry dropped together, or the file emptied below.
            if (dano == u"tabela")
                c->Executar(QStringLiteral("DROP TABLE KV_Imagens.KV_Clinica_Digitalizacao"));
            if (dano == u"registro") {
                c->Executar(QStringLiteral("DROP TABLE KV_Imagens.KV_Clinica_Tipo_Digitalizacao"));
                c->Executar(QStringLiteral("DROP TABLE KV_Imagens.KV_Atualizacoes_Tabelas"));
            }
        }
        if (dano == u"arquivo") {
            // The -wal and -shm files are removed first so the engine sees only the zero-byte
            // database file.
            QFile::remove(PastaInstancia() + QStringLiteral("KV_Imagens.db-wal"));
            QFile::remove(PastaInstancia() + QStringLiteral("KV_Imagens.db-shm"));
            QFile f(PastaInstancia() + QStringLiteral("KV_Imagens.db"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        auto c = Iniciar();
        QVERIFY(c);
        QCOMPARE(EsquemaIncompleto(*c), QString());
        QCOMPARE(Contar(*c, QStringLiteral("KV_Imagens.KV_Clinica_Digitalizacao")), 0);
    }

    // A column dropped from a table that is up to date by its registry row is added back.
    void colunaApagadaVolta()
    {
        Limpar();
        {
            auto c = Iniciar();
            QVERIFY(c);
            // Both databases lose a column while their registry rows still mark the tables as up
            // to date.
            c->Executar(QStringLiteral("ALTER TABLE KV_Clinica_Parametros DROP COLUMN Checar_Versao"));
            c->Executar(QStringLiteral("ALTER TABLE KV_Imagens.KV_Clinica_Digitalizacao DROP COLUMN Observacao"));
        }
        auto c = Iniciar();
        QVERIFY(c);
        QCOMPARE(EsquemaIncompleto(*c), QString());
    }

    // A file that is not a database is named as what it is, not blamed on the other one.
    void arquivoQueNaoEBanco_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("outra");
        QTest::newRow("principal") << QStringLiteral("KV_Principal") << QStringLiteral("KV_Imagens");
        QTest::newRow("imagens") << QStringLiteral("KV_Imagens") << QStringLiteral("KV_Principal");
    }
    void arquivoQueNaoEBanco()
    {
        QFETCH(QString, base);
        QFETCH(QString, outra);
        if (PostgreSQL())
            QSKIP("só o banco embutido guarda as bases em arquivos");
        Limpar();
        QVERIFY(Iniciar());
        // The side files go first so the engine only sees the junk file.
        for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(PastaInstancia() + base + QStringLiteral(".db") + extra);
        QFile f(PastaInstancia() + base + QStringLiteral(".db"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 200 copies of a text line make a file that is not a database. The error must name that
        // file and not mention the other base.
        f.write(QByteArray("isto nao e um banco de dados\n").repeated(200));
        f.close();
        QString erro;
        QCOMPARE(Tentar(erro), TInicializacao::TResultado::Falhou);
        QVERIFY2(erro.contains(base + QStringLiteral(".db")) && erro.contains(QStringLiteral("não é um banco de dados")),
                 qPrintable(erro));
        QVERIFY2(!erro.contains(outra), qPrintable(erro));
        Limpar();
    }

    // Killed at any moment, a first start leaves nothing that the next start does not mend.
    void interrompidoAoAcaso()
    {
        Limpar();
        QElapsedTimer relogio;
        relogio.start();
        // One uninterrupted run measures how long a first start takes, and kill times are then
        // drawn within that duration.
        const TSaida inteira = Esperar(Lancar(0));
        QCOMPARE(inteira.Status, 0);
        const qint64 duracao = relogio.elapsed();

        auto* sorte = QRandomGenerator::global();
        for (int i = 0; i < 10; ++i) {
            Limpar();
            // bounded(duracao + 1) yields 0 to duracao inclusive, so a kill can land at the very
            // start or at the very end.
            const qint64 atraso = sorte->bounded(duracao + 1);
            QProcess* p = Lancar(0);
            QVERIFY(p->waitForStarted());
            QThread::msleep(quint64(atraso));
            p->kill();
            Esperar(p);
            // After each kill, a start in this process must leave a complete schema and exactly
            // one user.
            auto c = Iniciar();
            QVERIFY2(c, qPrintable(QStringLiteral("morto após %1 ms").arg(atraso)));
            QVERIFY2(EsquemaIncompleto(*c).isEmpty(),
                     qPrintable(QStringLiteral("morto após %1 ms falta %2").arg(atraso).arg(EsquemaIncompleto(*c))));
            QCOMPARE(Contar(*c, QStringLiteral("KV_Clinica_Usuario")), 1);
        }
    }

    // Eight workstations starting together on a new server all start.
    void primeiroInicioSimultaneo()
    {
        Limpar();
        // Setting the start 1.5 s ahead gives all eight processes time to launch and wait, so they
        // reach the empty server together.
        const qint64 largada = QDateTime::currentMSecsSinceEpoch() + 1500;
        QList<QProcess*> processos;
        for (int i = 0; i < 8; ++i)
            processos << Lancar(largada);
        for (QProcess* p : processos) {
            const TSaida s = Esperar(p);
            QVERIFY2(s.Status == 0, qPrintable(QString::number(s.Status) + u' ' + s.Erros));
            QVERIFY2(s.Erros.isEmpty(), qPrintable(s.Erros));
            // Each child must print exactly one line, starting "Banco pronto", with nothing on
            // stderr. The single row per seeded table checked below shows that the concurrent
            // starts seeded once.
            QCOMPARE(s.Saida.count(u'\n'), 1);
            QVERIFY2(s.Saida.startsWith(QStringLiteral("Banco pronto")), qPrintable(s.Saida));
        }
        auto c = Iniciar();
        QVERIFY(c);
        QCOMPARE(EsquemaIncompleto(*c), QString());
        QCOMPARE(Contar(*c, QStringLiteral("KV_Clinica_Parametros")), 1);
        QCOMPARE(Contar(*c, QStringLiteral("KV_Clinica_Perfil_Usuario")), 1);
        QCOMPARE(Contar(*c, QStringLiteral("KV_Clinica_Usuario")), 1);
    }

    // A login that may not create databases or schemas: the server says why.
    void criacaoRecusadaDizPorque()
    {
        if (!PostgreSQL())
            QSKIP("o banco embutido não tem permissões de servidor");
        Limpar();
        // The role name carries the process id. The role can log in but cannot create databases.
        const QString papel = QStringLiteral("quelvora_sem_criar%1").arg(QCoreApplication::applicationPid());
        TConexao servidor(FBanco);
        QVERIFY(servidor.Conectado());
        servidor.Executar(QStringLiteral("DROP ROLE IF EXISTS ") + papel);
        servidor.Executar(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(papel));
        EscreverConfig(papel);
        // The guard runs on any exit, including a failed check. It restores Config.ini, cleans up
        // and drops the role through a fresh connection.
        const auto restaurar = qScopeGuard([this, papel] {
            EscreverConfig();
            Limpar();
            TConexao s(FBanco);
            QSqlQuery(s.Db()).exec(QStringLiteral("DROP ROLE IF EXISTS ") + papel);
        });

        QString erro;
        QCOMPARE(Tentar(erro), TInicializacao::TResultado::Falhou);
        QVERIFY2(erro.startsWith(QStringLiteral("Erro ao criar ou base KV_Principal existente! ")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("permission denied")), qPrintable(erro));

        // The database is there (made by someone else) but not the image schema.
        servidor.CriarBase(QStringLiteral("KV_Principal"));
        QCOMPARE(Tentar(erro), TInicializacao::TResultado::Falhou);
        QVERIFY2(erro.startsWith(QStringLiteral("Erro ao criar ou base KV_Imagens existente! ")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("permission denied")), qPrintable(erro));
    }

    // A failing column change of the catalogue names its cause, on one line.
    void alteracaoRecusadaDizPorque()
    {
        if (!PostgreSQL())
            QSKIP("o banco embutido não altera colunas");
        Limpar();
        {
            auto c = Iniciar();
            QVERIFY(c);
            // A view that depends on Senha blocks changes to that column. Deleting the registry
            // row makes the next start change the table, which fails and names the view.
            c->Executar(QStringLiteral("CREATE VIEW v_senhas AS SELECT Senha FROM KV_Clinica_Usuario"));
            c->Executar(QStringLiteral("DELETE FROM KV_Atualizacoes_Tabelas WHERE Tabela = 'KV_Clinica_Usuario'"));
        }
        QString erro;
        QCOMPARE(Tentar(erro), TInicializacao::TResultado::Falhou);
        QVERIFY2(erro.startsWith(QStringLiteral("Erro ao conectar: ")) && erro.contains(QStringLiteral("v_senhas")),
                 qPrintable(erro));

        // The same failure through --preparar gives status 1, nothing on stdout and exactly one
        // line on stderr.
        const TSaida s = Esperar(Lancar(0));
        QCOMPARE(s.Status, 1);
        QVERIFY(s.Saida.isEmpty());
        QCOMPARE(s.Erros.count(u'\n'), 1);
        QVERIFY2(s.Erros.startsWith(QStringLiteral("Erro ao conectar: ")), qPrintable(s.Erros));
        Limpar();
    }

    // Server notices are not printed.
    void semAvisosDoServidor()
    {
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--aviso"), Raiz(), FBanco.SufixoBase});
        const TSaida s = Esperar(p);
        QCOMPARE(s.Status, 0);
        QCOMPARE(s.Erros, QString());
    }

    // Files the user may not write are not reported as a ready database.
    void arquivosSemEscrita()
    {
#ifndef Q_OS_UNIX
        QSKIP("permissões de arquivo do Unix");
#else
        if (PostgreSQL())
            QSKIP("os arquivos do PostgreSQL são do servidor");
        Limpar();
        QVERIFY(Iniciar());
        const QString pasta = PastaInstancia();
        // 0x7777 sets every read, write and execute flag of Qt's permission enum, so the child can
        // reach the folders. Config.ini stays readable, and each database file becomes read-only.
        for (const QString& caminho : {FPasta.path(), Raiz(), pasta})
            QFile::setPermissions(caminho, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(FOpcoes.ArquivoConfig, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                         | QFileDevice::ReadOther);
        for (const QString& nome : QDir(pasta).entryList(QDir::Files))
            QFile::setPermissions(pasta + nome, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

        // The extra argument makes a root child drop to an ordinary user. Permissions are restored
        // right after the child ends, before any check can stop the slot.
        const TSaida s = Esperar(Lancar(0, {QStringLiteral("ninguem")}));
        for (const QString& nome : QDir(pasta).entryList(QDir::Files))
            QFile::setPermissions(pasta + nome, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(s.Status, 1);
        QVERIFY2(s.Erros.contains(QStringLiteral("sem permissão de escrita")), qPrintable(s.Erros));
        QCOMPARE(s.Erros.count(u'\n'), 1);
        Limpar();
#endif
    }

    // A configuration that cannot be used never becomes a new empty database.
    void configuracaoInvalidaNaoCriaBase()
    {
        Limpar();
        QFile f(FOpcoes.ArquivoConfig);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // POSTGRES is not a known engine name. Start-up returns ConfigInvalida with this exact
        // message, and --preparar prints the same message as its only stderr line.
        f.write("[PARAMETROS]\nSERVIDOR=" + FBanco.Servidor.toUtf8() + "\nBANCO=POSTGRES\n");
        f.close();
        QString erro;
        QCOMPARE(Tentar(erro), TInicializacao::TResultado::ConfigInvalida);
        QCOMPARE(erro, QStringLiteral("Config.ini inválido: BANCO \"POSTGRES\" desconhecido (use SQLITE ou POSTGRESQL)"));

        const TSaida s = Esperar(Lancar(0));
        QCOMPARE(s.Status, 1);
        QCOMPARE(s.Erros, erro + u'\n');
        // No main database file appears, neither in the instance folder nor in the default one.
        QVERIFY(!QFileInfo::exists(PastaInstancia() + QStringLiteral("KV_Principal.db")));
        QVERIFY(!QFileInfo::exists(FBanco.RaizDados + QStringLiteral("localhost,1433/KV_Principal.db")));
        // Restores a usable Config.ini for the slots that follow.
        EscreverConfig();
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The same binary serves as its own child: --preparar and --aviso run the helper functions and
    // exit before any test starts.
    if (argc > 1 && qstrcmp(argv[1], "--preparar") == 0)
        return Filho(app.arguments());
    if (argc > 1 && qstrcmp(argv[1], "--aviso") == 0)
        return FilhoAviso(app.arguments());
    TstInicioRobusto teste;
    // qExec is called by hand instead of a test-main macro because main must first dispatch the
    // child modes.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_inicio_robusto.moc"
