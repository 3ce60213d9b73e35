/*
 * Tests the access log and the backup and restore code against a live test database, with the
 * slots running in declaration order on one shared fixture. initTestCase creates the main and
 * image databases and one patient, and later slots depend on that state: log counts are taken
 * relative to rows that earlier slots wrote, and every slot that adds a patient deletes it again
 * so that restored copies still hold exactly one. Small helpers read one integer from the shared
 * connection or from a restored copy, and flip one byte of a file to simulate damage. Backup slots
 * copy into temporary folders, then verify, list, prune and restore the copies, and point a
 * Config.ini at the result.
 */
#include "app/uConfig.h"
#include "app/uCopiaSeguranca.h"
#include "app/uInicializacao.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uQuedaServidor.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

class TstProtecao : public QObject {
    Q_OBJECT
    TBancoTeste Banco;
    // User order and workstation name that every log row records; set once in initTestCase and
    // shared by all log slots.
    TParametrosSQL Sessao;
    // Temporary folder that several slots share for backups and Config.ini files; it is removed
    // together with the test object.
    QTemporaryDir Pasta;

    TConexao& C() { return Banco.Conexao(); }
    // Returns the first column of the first row as an int, or -1 when Abrir reports failure, so a
    // failed query never matches a real count.
    int Inteiro(const QString& sql)
    {
        TConsulta q(C(), sql);
        return q.Abrir() ? q.Valor(0).toInt() : -1;
    }
    // Damages a file by changing exactly one byte in its middle, so its SHA-256 no longer matches
    // the manifest; for example, a 10-byte file has its byte at offset 5 changed.
    static void Corromper(const QString& arquivo)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        char c = 0;
        f.getChar(&c);
        // getChar advanced the position by one, so the offset is sought again to overwrite the
        // same byte; XOR with a nonzero constant guarantees the value differs.
        f.seek(f.size() / 2);
        f.putChar(char(c ^ 0x55));
    }
    // The restored copy, reached like the program would once Config.ini points at it.
    int ContarNaRestaurada(const CopiaBanco::TDestino& destino, const QString& sql)
    {
        TConexao restaurada(destino.Config);
        // -2 covers both a refused connection and a missing KV_Principal, which keeps it apart
        // from -1 (a failed query); restauracaoInterrompida relies on this to prove a database
        // name was never created.
        if (!restaurada.Conectado())
            return -2;
        try {
            restaurada.UsarBase(QStringLiteral("KV_Principal"));
        } catch (const TErroBanco&) {
            return -2;   // no such database
        }
        TConsulta q(restaurada, sql);
        return q.Abrir() ? q.Valor(0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(Banco);
        // Image tables live in a separate KV_Imagens database, which copiaERestauracao later
        // reaches from a restored copy through the KV_Imagens prefix.
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        TGerenciadorTabela(C()).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
        C().Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Obrigar_Queixas) VALUES (0)"));
        // These are the values stored with each log row; logSoAceitaInclusoes checks the
        // workstation, and copiaDiaria uses the same name as the configured station.
        Sessao.FOrdem_Usuario = QStringLiteral("3");
        Sessao.FNome_Micro = QStringLiteral("RECEPCAO-1");
        // This single patient is the baseline: restored copies are expected to hold exactly 1, so
        // slots that insert patients 2, 3 or -1 delete them before they finish.
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (1, 'MARIA DA SILVA')")).Executar();
    }

    // Rows are only added: the database itself refuses to change or delete them.
    void logSoAceitaInclusoes()
    {
        TLogAcesso log(C(), Sessao);
        // Log rows refer to the patient's Ordem rather than its Codigo, so the Ordem is looked up
        // first.
        const int paciente = Inteiro(QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente WHERE Codigo = 1"));
        QVERIFY(log.Registrar(paciente, TLogAcesso::Abrir, QStringLiteral("Cadastro de Paciente")));
        QVERIFY(log.Registrar(paciente, TLogAcesso::Imprimir, QStringLiteral("Consulta"), 77));
        // An Ordem of 999 matches no inserted patient, yet the write still succeeds; it only shows
        // up in the unfiltered query below.
        QVERIFY(log.Registrar(999, TLogAcesso::Abrir, QStringLiteral("Histórico")));
        // Both statements must raise TErroBanco, and the count of 3 confirms that nothing was
        // changed or removed.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, C().Executar(QStringLiteral("UPDATE KV_Log_Acesso SET Acao = 'x'")));
        QVERIFY_THROWS_EXCEPTION(TErroBanco, C().Executar(QStringLiteral("DELETE FROM KV_Log_Acesso")));
        QCOMPARE(Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso")), 3);

        // The test assumes the results come back in insertion order: index 0 is the Abrir row and
        // index 1 the Imprimir row carrying consultation 77.
        const auto deMaria = TLogAcesso::Consultar(C(), paciente, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(deMaria.size(), 2);
        QCOMPARE(deMaria[0].Paciente, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(deMaria[0].Estacao, QStringLiteral("RECEPCAO-1"));
        QCOMPARE(deMaria[1].Acao, TLogAcesso::Imprimir);
        QCOMPARE(deMaria[1].OrdemConsulta, 77);
        // A patient of -1 means all patients, giving the 3 rows written above; the range two days
        // ahead gives none.
        QCOMPARE(TLogAcesso::Consultar(C(), -1, QDate::currentDate(), QDate::currentDate()).size(), 3);
        QVERIFY(TLogAcesso::Consultar(C(), paciente, QDate::currentDate().addDays(1), QDate::currentDate().addDays(2)).isEmpty());
    }

    // A failed write never stops the action: it is reported, kept and written with the next.
    void falhaDoLogNaoInterrompe()
    {
        TLogAcesso log(C(), Sessao);
        QStringList falhas;
        // Falha receives each error text, and an empty text once writing works again, which the
        // check further down relies on.
        log.Falha = [&](const QString& e) { falhas << e; };
        const int antes = Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso"));
        // Renaming the table makes the insert fail while the connection stays up.
        C().Executar(QStringLiteral("ALTER TABLE KV_Log_Acesso RENAME TO KV_Log_Acesso_Fora"));
        // The row is kept in memory as pending instead of being lost, so Pendentes becomes 1.
        QVERIFY(!log.Registrar(1, TLogAcesso::Abrir, QStringLiteral("Consulta")));
        QCOMPARE(log.Pendentes(), 1);
        QVERIFY(!falhas.last().isEmpty());
        C().Executar(QStringLiteral("ALTER TABLE KV_Log_Acesso_Fora RENAME TO KV_Log_Acesso"));
        // This successful write also sends the pending row, so Pendentes drops to 0 and the table
        // grows by 2.
        QVERIFY(log.Registrar(1, TLogAcesso::Abrir, QStringLiteral("Histórico")));
        QCOMPARE(log.Pendentes(), 0);
        QVERIFY(falhas.last().isEmpty());
        QCOMPARE(Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso")), antes + 2);
    }

    // The server away: the rows wait in a file under the data root (also across a
    // restart of the program), go with their own times when it is back, say they came
    // late, and are never written twice.
    void logGuardadoComServidorFora()
    {
        // The outage is applied to a clone, so the shared connection C() can still be used for
        // counting afterwards without reconnecting.
        auto estacao = C().Clonar();
        TQuedaServidor queda(Banco.Config(), Banco.Raiz());
        const int antes = Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso"));
        // Rows with a null Gravado_Em are the ones written on time; the last check expects exactly
        // one more of them.
        const int noPrazo = Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso WHERE Gravado_Em IS NULL"));
        // Starting one second early gives the timestamp range check below a margin.
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
        QString arquivo;
        {
            TLogAcesso log(*estacao, Sessao);
            // The pending file must live under the data root so that it survives a restart.
            arquivo = log.ArquivoPendentes();
            QVERIFY(arquivo.startsWith(Banco.Raiz()));
            queda.Derrubar(*estacao);
            QStringList falhas;
            log.Falha = [&](const QString& e) { falhas << e; };
            for (const char* tela : {"Queda Consulta", "Queda Histórico", "Queda Digitalização"})
                QVERIFY(!log.Registrar(1, TLogAcesso::Abrir, QString::fromUtf8(tela)));
            QCOMPARE(log.Pendentes(), 3);
            // The last failure reports the no-connection write error, and sending while the server
            // is down returns false.
            QVERIFY(falhas.last().contains(TErroSemConexao::Escrita));
            QVERIFY(!log.EnviarPendentes());
        }   // the program ends with the server still away
        // The file outlives the log object; a new TLogAcesso on the same station reloads the 3
        // rows, the same way a restarted program would.
        QVERIFY(QFile::exists(arquivo));
        queda.Voltar(*estacao);

        TLogAcesso log(*estacao, Sessao);
        QCOMPARE(log.Pendentes(), 3);
        // The clone is reconnected before sending, since it was dropped with the server.
        QVERIFY(estacao->Reconectar());
        QVERIFY(log.EnviarPendentes());
        // The second call succeeds with nothing left to send, and the count rising by exactly 3
        // shows no row was written twice.
        QVERIFY(log.EnviarPendentes());   // nothing left to send twice
        QCOMPARE(log.Pendentes(), 0);
        QVERIFY(!QFile::exists(arquivo));
        QCOMPARE(Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso")), antes + 3);
        const auto acessos = TLogAcesso::Consultar(C(), 1, QDate::currentDate(), QDate::currentDate());
        int atrasados = 0;
        // Only the rows written during the outage are checked: each has a valid Gravado_Em, keeps
        // its original time inside the test window, and has a Gravado_Em no earlier than that time
        // minus a 2-second tolerance.
        for (const auto& a : acessos) {
            if (!a.Tela.startsWith(QLatin1String("Queda")))
                continue;
            QVERIFY(a.GravadoEm.isValid());
            ++atrasados;
            QVERIFY(a.DataHora >= inicio && a.DataHora <= QDateTime::currentDateTime());
            QVERIFY(a.GravadoEm >= a.DataHora.addSecs(-2));
        }
        QCOMPARE(atrasados, 3);
        // On time again: written at once, not marked late.
        QVERIFY(log.Registrar(1, TLogAcesso::Abrir, QStringLiteral("Consulta")));
        QCOMPARE(Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso WHERE Gravado_Em IS NULL")), noPrazo + 1);
    }

    // A copy restores into a new place, with the current data untouched.
    void copiaERestauracao()
    {
        // The program version is stored with the copy and checked again by Verificar and
        // Restaurar; copiaDanificadaERecusada shows that a different version is refused.
        TCopiaSeguranca copia(C(), QStringLiteral("1.0.9.5"));
        const QString destino = Pasta.filePath(QStringLiteral("Backup"));
        // The second argument limits how many of this database's copies are kept; poda shows that
        // a limit of 2 leaves 2.
        const auto r = copia.Copiar(destino, 30);
        QVERIFY2(r.Ok(), qPrintable(r.Erro));
        QCOMPARE(TCopiaSeguranca::Listar(destino).size(), 1);
        // Verificar returns an empty string when the copy is sound and an error text otherwise.
        QVERIFY(TCopiaSeguranca::Verificar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5")).isEmpty());
        // This patient exists only in the current data, so the restored copy should count 1 while
        // the current database counts 2.
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (2, 'DEPOIS DA COPIA')")).Executar();

        // PastaDaCopia turns the path of copy.ini back into its copy folder; the restored
        // databases get a name derived from the moment passed in.
        const auto restaurada = TCopiaSeguranca::Restaurar(TCopiaSeguranca::PastaDaCopia(r.Pasta + QStringLiteral("/copia.ini")),
                                                           C().Config(), QStringLiteral("1.0.9.5"),
                                                           QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        QCOMPARE(ContarNaRestaurada(restaurada, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente")), 1);
        // The image database is restored as well and, since no scans were inserted, it is empty.
        QCOMPARE(ContarNaRestaurada(restaurada, QStringLiteral("SELECT COUNT(*) FROM KV_Imagens.KV_Clinica_Digitalizacao")), 0);
        QCOMPARE(Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente")), 2);
        // The same moment again never overwrites the first restoration.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5"),
                                                                        QDateTime(QDate(2026, 12, 14), QTime(10, 30))));

        // A Config.ini is written for the current databases; ApontarConfig rewrites it, and
        // reading it back must give the restored server and base suffix.
        const QString arquivoConfig = Pasta.filePath(QStringLiteral("Config.ini"));
        TConfigIni original;
        original.Servidor = C().Config().Servidor;
        original.Banco = C().Config().Banco;
        original.Usuario = QStringLiteral("postgres");
        QVERIFY(original.Escrever(arquivoConfig));
        QVERIFY(ApontarConfig(arquivoConfig, restaurada));
        TConfigIni relida;
        QVERIFY(TConfigIni::Ler(arquivoConfig, relida));
        const TConfigBanco lida = relida.ParaBanco(C().Config().RaizDados);
        QCOMPARE(lida.Servidor, restaurada.Config.Servidor);
        QCOMPARE(lida.SufixoBase, restaurada.Config.SufixoBase);
        // The restored databases and patient 2 are removed so that later slots see the original
        // state.
        TBancoTeste::ApagarBases(restaurada.Config);
        C().Executar(QStringLiteral("DELETE FROM KV_Clinica_Paciente WHERE Codigo = 2"));
    }

    // An interrupted copy leaves nothing that looks complete.
    void copiaInterrompida_data()
    {
        QTest::addColumn<QString>("passo");
        // Each row names the step at which the Passo callback throws, either after the data files
        // or after the manifest.
        QTest::newRow("depois-dos-arquivos") << QStringLiteral("arquivos");
        QTest::newRow("depois-do-manifesto") << QStringLiteral("manifesto");
    }
    void copiaInterrompida()
    {
        QFETCH(QString, passo);
        QTemporaryDir destino;
        TCopiaSeguranca copia(C(), QStringLiteral("1.0.9.5"));
        // Throwing from Passo interrupts Copiar; the exception passes through to the caller.
        copia.Passo = [passo](const QString& p) {
            if (p == passo)
                throw std::runtime_error("interrompida");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, copia.Copiar(destino.path(), 30));
        // Neither a listed copy nor any leftover subfolder may remain.
        QVERIFY(TCopiaSeguranca::Listar(destino.path()).isEmpty());
        QVERIFY(QDir(destino.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void copiaDanificadaERecusada_data()
    {
        QTest::addColumn<QString>("dano");
        QTest::newRow("byte-alterado") << QStringLiteral("byte");
        QTest::newRow("sem-manifesto") << QStringLiteral("manifesto");
        QTest::newRow("versao-mais-nova") << QStringLiteral("versao");
        QTest::newRow("outro-banco") << QStringLiteral("motor");
        QTest::newRow("pasta-parcial") << QStringLiteral("parcial");
        QTest::newRow("arquivo-fora-do-manifesto") << QStringLiteral("fora");
    }
    void copiaDanificadaERecusada()
    {
        QFETCH(QString, dano);
        QTemporaryDir destino;
        auto r = TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(destino.path(), 30);
        QVERIFY(r.Ok());
        // Each row damages the finished copy in a different way, and every case must be caught by
        // Verificar and refused by Restaurar.
        const QString manifesto = QDir(r.Pasta).filePath(TCopiaSeguranca::Manifesto);
        QString versaoPrograma = QStringLiteral("1.0.9.5");
        if (dano == u"byte") {
            // The first data file gets one byte changed, so its hash no longer matches.
            const QStringList arquivos = QDir(r.Pasta).entryList({QStringLiteral("*.db"), QStringLiteral("*.dump")}, QDir::Files);
            Corromper(QDir(r.Pasta).filePath(arquivos.first()));
        } else if (dano == u"manifesto") {
            QFile::remove(manifesto);
        } else if (dano == u"versao") {
            // The copy is checked as if by a program whose version differs from the one that made
            // it.
            versaoPrograma = QStringLiteral("1.0.9.4");
        } else if (dano == u"motor") {
            QSettings s(manifesto, QSettings::IniFormat);
            // The manifest now claims the copy came from the other engine.
            s.setValue(QStringLiteral("COPIA/Motor"), C().Config().Motor() == TMotor::SQLite ? "POSTGRESQL" : "SQLITE");
        } else if (dano == u"fora") {
            // The manifest leaves out a file the restoration would copy, and that file is damaged.
            QSettings s(manifesto, QSettings::IniFormat);
            // The last listed file is dropped from the list along with its hash and then damaged,
            // while an extra, correctly hashed file takes its place; Verificar must still name the
            // unlisted file.
            QStringList arquivos = s.value(QStringLiteral("COPIA/Arquivos")).toStringList();
            const QString fora = arquivos.takeLast();
            Corromper(QDir(r.Pasta).filePath(fora));
            QFile extra(QDir(r.Pasta).filePath(QStringLiteral("leia-me.txt")));
            QVERIFY(extra.open(QIODevice::WriteOnly));
            extra.write("x");
            extra.close();
            arquivos << QStringLiteral("leia-me.txt");
            s.setValue(QStringLiteral("COPIA/Arquivos"), arquivos);
            s.setValue(QStringLiteral("COPIA/SHA256_leia-me.txt"),
                       QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex()));
            s.remove(QStringLiteral("COPIA/SHA256_") + fora);
            s.sync();
            QCOMPARE(TCopiaSeguranca::Verificar(r.Pasta, C().Config(), versaoPrograma),
                     QStringLiteral("O arquivo %1 da cópia não consta do manifesto.").arg(fora));
        } else {
            // The .parcial suffix makes the folder look like an unfinished copy.
            QVERIFY(QDir().rename(r.Pasta, r.Pasta + QStringLiteral(".parcial")));
            r.Pasta += QStringLiteral(".parcial");
        }
        QVERIFY(!TCopiaSeguranca::Verificar(r.Pasta, C().Config(), versaoPrograma).isEmpty());
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), versaoPrograma,
                                                                        QDateTime::currentDateTime()));
    }

    // Pruning keeps the newest copies of this database only: other clinics' copies in a
    // shared folder, and copies that do not say whose they are, stay.
    void poda()
    {
        QTemporaryDir destino;
        const auto primeira = TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(destino.path(), 30);
        QVERIFY(primeira.Ok());
        // Clones the first copy's files into a new folder and sets or removes its COPIA/Base
        // identity, to imitate copies that belong to other databases or to none.
        auto copiarComo = [&](const QString& nome, const QVariant& base) {
            const QString pasta = destino.filePath(nome);
            QDir().mkpath(pasta);
            for (const QString& a : QDir(primeira.Pasta).entryList(QDir::Files))
                QVERIFY(QFile::copy(QDir(primeira.Pasta).filePath(a), QDir(pasta).filePath(a)));
            QSettings s(QDir(pasta).filePath(TCopiaSeguranca::Manifesto), QSettings::IniFormat);
            if (base.isValid())
                s.setValue(QStringLiteral("COPIA/Base"), base);
            else
                s.remove(QStringLiteral("COPIA/Base"));
        };
        // These folder names sort before the real copies, so they would be pruned first if pruning
        // ignored identity.
        copiarComo(QStringLiteral("Quelvora-20200101-000000"), QStringLiteral("SQLITE:outra-clinica"));
        copiarComo(QStringLiteral("Quelvora-20200102-000000"), QStringLiteral("POSTGRESQL:kv_principal_outra"));
        copiarComo(QStringLiteral("Quelvora-20200103-000000"), QVariant());
        // With a limit of 2, these three copies plus the first make 4 of this database, and
        // pruning leaves 2.
        for (int i = 0; i < 3; ++i)
            QVERIFY(TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(destino.path(), 2).Ok());
        const QString minha = TCopiaSeguranca::IdentidadeBase(C().Config());
        const auto minhas = TCopiaSeguranca::Listar(destino.path(), minha);
        QCOMPARE(minhas.size(), 2);
        // Copies are listed newest first, and folder names compare in time order.
        QVERIFY(minhas[0].Pasta > minhas[1].Pasta);
        // 5 = the 2 kept copies of this database + 3 foreign or unlabelled copies that pruning
        // left alone.
        QCOMPARE(TCopiaSeguranca::Listar(destino.path()).size(), 5);
        for (const QString& outra : {QStringLiteral("Quelvora-20200101-000000"), QStringLiteral("Quelvora-20200102-000000"),
                                     QStringLiteral("Quelvora-20200103-000000")})
            QVERIFY2(QFileInfo::exists(destino.filePath(outra)), qPrintable(outra));
    }

    // The restored copy is what the program opens at its next start, from Config.ini alone.
    void restauracaoValeNoProximoInicio()
    {
        // The backup folder sits next to this Config.ini under the shared temporary folder.
        const QString arquivoConfig = Pasta.filePath(QStringLiteral("restaurar/Config.ini"));
        TConfigIni config;
        config.Banco = C().Config().Banco;
        config.Servidor = C().Config().Servidor;
        config.Usuario = C().Config().Usuario;
        config.SufixoBase = C().Config().SufixoBase;   // this test's own databases on the shared server
        QVERIFY(config.Escrever(arquivoConfig));
        const auto r = TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(Pasta.filePath(QStringLiteral("restaurar/Backup")), 30);
        QVERIFY2(r.Ok(), qPrintable(r.Erro));
        // Patient 3 exists only in the current data; its absence after startup proves the restored
        // databases were opened.
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (3, 'SO NA ATUAL')")).Executar();
        const auto restaurada = TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5"),
                                                           QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        QVERIFY(ApontarConfig(arquivoConfig, restaurada));

        TDialogosTeste dialogos;
        TParametrosSQL parametros;
        // Startup runs with test dialogs in place of real ones; if it fails, their collected texts
        // become the failure message.
        TInicializacao inicio(parametros, dialogos);
        TInicializacao::TOpcoes opcoes;   // as the program builds them: no database named
        opcoes.ArquivoConfig = arquivoConfig;
        opcoes.Executavel = QCoreApplication::applicationFilePath();
        opcoes.RaizDados = C().Config().RaizDados;
        const auto resultado = inicio.Executar(opcoes);
        QVERIFY2(resultado == TInicializacao::TResultado::Pronto, qPrintable(dialogos.Textos().join(u'\n')));
        auto conexao = inicio.TomarConexao();
        TConsulta q(*conexao, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente WHERE Codigo = 3"));
        QVERIFY(q.Abrir());
        QCOMPARE(q.Valor(0).toInt(), 0);
        // The connection startup handed over uses the restored base suffix that ApontarConfig
        // wrote.
        QCOMPARE(conexao->Config().SufixoBase, restaurada.Config.SufixoBase);
        // The connection is released before its databases are dropped.
        conexao.reset();
        TBancoTeste::ApagarBases(restaurada.Config);
        C().Executar(QStringLiteral("DELETE FROM KV_Clinica_Paciente WHERE Codigo = 3"));
    }

    // A restoration cut short leaves a place marked partial that nothing takes for a copy.
    void restauracaoInterrompida()
    {
        QTemporaryDir destino;
        const auto r = TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(destino.path(), 30);
        QVERIFY(r.Ok());
        const QDateTime quando(QDate(2026, 12, 14), QTime(13, 0));
        // The callback throws partway through, which leaves the restoration unfinished.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5"), quando,
                                                            [](const QString&) { throw std::runtime_error("morto"); }));
        // Name that Restaurar builds from the moment passed to it.
        const QString nome = QStringLiteral("Restaurada_20261214_130000");
        // With SQLite the restoration is a folder under the data root: the final name must not
        // exist, and the .parcial folder must not count as a valid instance.
        if (C().Config().Motor() == TMotor::SQLite) {
            const QString raiz = C().Config().RaizDados;
            QVERIFY(!QFileInfo::exists(QDir(raiz).filePath(nome)));
            QVERIFY(QFileInfo(QDir(raiz).filePath(nome + QStringLiteral(".parcial"))).isDir());
            QVERIFY(!TConfigIni::InstanciaValida(nome + QStringLiteral(".parcial")));
            QDir(QDir(raiz).filePath(nome + QStringLiteral(".parcial"))).removeRecursively();
        } else {
            // On a server the restoration is a set of databases named by suffix: the final suffix
            // must be absent (-2), while the _parcial suffix holds the partial data with 1
            // patient.
            TConfigBanco restaurada = C().Config();
            restaurada.SufixoBase += QStringLiteral("_") + nome.toLower();
            QCOMPARE(ContarNaRestaurada({restaurada, {}}, QStringLiteral("SELECT 1")), -2);
            restaurada.SufixoBase += QStringLiteral("_parcial");
            QCOMPARE(ContarNaRestaurada({restaurada, {}}, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente")), 1);
            TBancoTeste::ApagarBases(restaurada);
        }
        // Done again, it completes.
        const auto refeita = TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5"), quando);
        // The retry at the same moment succeeds, because the interrupted attempt never claimed the
        // final name.
        QCOMPARE(ContarNaRestaurada(refeita, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente")), 1);
        TBancoTeste::ApagarBases(refeita.Config);
    }

    // A copy taken while another connection writes pairs of rows in transactions holds
    // every pair whole or not at all.
    void copiaDuranteEscritas()
    {
        std::atomic<bool> parar{false};
        std::atomic<int> escritos{0};
        const TConfigBanco config = C().Config();
        QString falhaEscritor;
        // The writer uses its own connection and commits each pair of rows in a single
        // transaction; any database error is stored and checked after join.
        std::thread escritor([&] {
            try {
                TConexao outra(config);
                outra.UsarBase(QStringLiteral("KV_Principal"));
                while (!parar) {
                    TTransacao t(outra);
                    TConsulta(outra, QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (-1, 'PAR')")).Executar();
                    TConsulta(outra, QStringLiteral("INSERT INTO KV_Registro_Backup (Numero) VALUES (-1)")).Executar();
                    t.Confirmar();
                    ++escritos;
                }
            } catch (const TErroBanco& e) {
                falhaEscritor = e.Mensagem();
            }
        });
        // The waits before and after Copiar make sure writes overlap the copy.
        QTest::qWait(100);
        QTemporaryDir destino;
        const auto r = TCopiaSeguranca(C(), QStringLiteral("1.0.9.5")).Copiar(destino.path(), 30);
        QTest::qWait(50);
        // The writer is stopped and joined before any result is checked, so the shared variables
        // are settled.
        parar = true;
        escritor.join();
        QVERIFY2(r.Ok(), qPrintable(r.Erro));
        QVERIFY2(falhaEscritor.isEmpty(), qPrintable(falhaEscritor));
        QVERIFY(escritos > 0);
        const auto restaurada = TCopiaSeguranca::Restaurar(r.Pasta, C().Config(), QStringLiteral("1.0.9.5"),
                                                           QDateTime(QDate(2026, 12, 14), QTime(11, 0)));
        const int pacientes = ContarNaRestaurada(restaurada, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente WHERE Codigo = -1"));
        const int registros = ContarNaRestaurada(restaurada, QStringLiteral("SELECT COUNT(*) FROM KV_Registro_Backup WHERE Numero = -1"));
        // Equal counts mean that no committed pair was split by the copy; zero pairs is also
        // accepted.
        QCOMPARE(pacientes, registros);
        QVERIFY(pacientes >= 0);
        C().Executar(QStringLiteral("DELETE FROM KV_Clinica_Paciente WHERE Codigo = -1"));
        TBancoTeste::ApagarBases(restaurada.Config);
    }

    void copiaDiaria_data()
    {
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<int>("hora");
        QTest::addColumn<QTime>("agora");
        QTest::addColumn<bool>("feitaHoje");
        QTest::addColumn<bool>("devida");
        QTest::newRow("na-hora") << "RECEPCAO-1" << 22 << QTime(22, 0) << false << true;
        // The workstation name is matched regardless of case, and any time at or after the hour
        // counts as due.
        QTest::newRow("depois-da-hora") << "recepcao-1" << 22 << QTime(23, 30) << false << true;
        QTest::newRow("antes-da-hora") << "RECEPCAO-1" << 22 << QTime(21, 59) << false << false;
        // A copy already made today at 22:01 means no copy is due.
        QTest::newRow("ja-feita") << "RECEPCAO-1" << 22 << QTime(22, 5) << true << false;
        QTest::newRow("outra-estacao") << "SERVIDOR" << 22 << QTime(22, 0) << false << false;
        // An hour of -1 turns the daily copy off.
        QTest::newRow("sem-hora") << "RECEPCAO-1" << -1 << QTime(22, 0) << false << false;
    }
    void copiaDiaria()
    {
        QFETCH(QString, estacao);
        QFETCH(int, hora);
        QFETCH(QTime, agora);
        QFETCH(bool, feitaHoje);
        QFETCH(bool, devida);
        const QDateTime momento(QDate(2026, 12, 14), agora);
        // Yesterday's copy is always present, so only the optional copy from today can affect the
        // result; prepend keeps the list newest first.
        QList<TCopiaSeguranca::TCopia> feitas{{QStringLiteral("x"), momento.addDays(-1), {}, {}}};
        if (feitaHoje)
            feitas.prepend({QStringLiteral("y"), QDateTime(momento.date(), QTime(22, 1)), {}, {}});
        QCOMPARE(CopiaDiariaDevida(estacao, QStringLiteral("RECEPCAO-1"), hora, momento, feitas), devida);
    }
};

// Runs with a QCoreApplication and no GUI; restauracaoValeNoProximoInicio needs the application's
// file path from it.
QTEST_GUILESS_MAIN(TstProtecao)
#include "tst_protecao.moc"
