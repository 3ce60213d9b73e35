/*
 * Runs TInicializacao end to end against fresh databases under a temporary folder. The slots cover
 * a missing server, a first start that writes Config.ini and creates and seeds both databases, a
 * second start that creates nothing, and a start that reads saved parameters. They share the
 * databases and Config.ini, so each slot depends on the ones declared before it. initTestCase
 * deletes any leftover databases, and cleanupTestCase deletes them again.
 */
#include "app/uConfig.h"
#include "app/uInicializacao.h"
#include "app/uSenha.h"
#include "platform/db/uConsulta.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/support/uBancoTeste.h"

#include <QtTest>

class TstInicializacao : public QObject {
    Q_OBJECT
    QTemporaryDir FPasta;
    TInicializacao::TOpcoes FOpcoes;
    TConfigBanco FBanco;

    QString Arquivo() const { return FPasta.filePath(QStringLiteral("Config.ini")); }

    // Config.ini pointing at the engine under test.
    void EscreverConfig()
    {
        TConfigIni c;
        c.Banco = FBanco.Banco;
        c.Servidor = FBanco.Servidor;
        c.Usuario = FBanco.Usuario;
        c.Senha = FBanco.Senha;
        QVERIFY(c.Escrever(Arquivo()));
    }

    int Contar(TConexao& c, const QString& tabela)
    {
        TConsulta q(c, QStringLiteral("SELECT COUNT(*) N FROM ") + tabela);
        q.Abrir();
        return q.Inteiro(QStringLiteral("N"));
    }

private slots:
    void initTestCase()
    {
        // The suffix carries the process id, so concurrent runs get databases of their own.
        FBanco = TBancoTeste::ConfigPara(FPasta.filePath(QStringLiteral("dados")) + u'/',
                                         QStringLiteral("_ini%1").arg(QCoreApplication::applicationPid()));
        FOpcoes.ArquivoConfig = Arquivo();
        FOpcoes.Executavel = QCoreApplication::applicationFilePath();
        FOpcoes.RaizDados = FBanco.RaizDados;
        FOpcoes.SufixoBase = FBanco.SufixoBase;
        TBancoTeste::ApagarBases(FBanco);
    }
    void cleanupTestCase() { TBancoTeste::ApagarBases(FBanco); }

    void servidorAusente()
    {
        TConfigIni c;
        // Names PostgreSQL at an address where no server answers. Start-up must return SemConexao
        // after one "Erro ao conectar-se: " box. The file is then removed so primeiroInicio begins
        // without it.
        c.Banco = QStringLiteral("POSTGRESQL");
        c.Servidor = QStringLiteral("127.0.0.1,1");
        c.Usuario = QStringLiteral("postgres");
        QVERIFY(c.Escrever(Arquivo()));
        TDialogosTeste dialogos;
        TParametrosSQL p;
        TInicializacao inicio(p, dialogos);
        QCOMPARE(inicio.Executar(FOpcoes), TInicializacao::TResultado::SemConexao);
        QCOMPARE(dialogos.Mensagens().size(), 1);
        QVERIFY(dialogos.Ultimo().startsWith(QStringLiteral("Erro ao conectar-se: ")));
        QFile::remove(Arquivo());
    }

    void primeiroInicio()
    {
        // Without Config.ini the defaults are written; on the embedded engine start-up goes on.
        if (FBanco.Motor() == TMotor::PostgreSQL)
            EscreverConfig();
        TDialogosTeste dialogos;
        TParametrosSQL p;
        TInicializacao inicio(p, dialogos);
        QCOMPARE(inicio.Executar(FOpcoes), TInicializacao::TResultado::Pronto);
        QCOMPARE(inicio.ConfigCriado(), FBanco.Motor() == TMotor::SQLite);
        QVERIFY(QFileInfo::exists(Arquivo()));
        // The start also creates the tmp and Imagens folders beside the executable.
        QVERIFY(QFileInfo(FOpcoes.Executavel).dir().exists(QStringLiteral("tmp")));
        QVERIFY(QFileInfo(FOpcoes.Executavel).dir().exists(QStringLiteral("Imagens")));
        QCOMPARE(inicio.BasesCriadas(), (QStringList{QStringLiteral("KV_Principal"), QStringLiteral("KV_Imagens")}));
        QStringList textos = dialogos.Textos();
        if (FBanco.Motor() == TMotor::PostgreSQL) {
            // Started with the server's superuser: the workstations get a login of their own.
            QVERIFY2(textos.size() == 3 && textos.last().startsWith(QStringLiteral("Foi criado o usuário")), qPrintable(textos.join(u'|')));
            QVERIFY(inicio.Superusuario());
            TConfigIni gravado;
            QVERIFY(TConfigIni::Ler(Arquivo(), gravado));
            // With a suffix, the saved user is kv_principal + suffix + _estacoes; for example,
            // suffix _ini42 gives kv_principal_ini42_estacoes. With no suffix the saved user is
            // empty.
            QCOMPARE(gravado.Usuario, FBanco.SufixoBase.isEmpty() ? QString() : QStringLiteral("kv_principal") + FBanco.SufixoBase + QStringLiteral("_estacoes"));
            textos.removeLast();
        }
        QCOMPARE(textos, (QStringList{QStringLiteral("Base KV_Principal criada com sucesso!"),
                                      QStringLiteral("Base KV_Imagens criada com sucesso!")}));
        if (FBanco.Motor() == TMotor::SQLite)
            QVERIFY(QFileInfo::exists(FBanco.RaizDados + QStringLiteral("localhost,1433/KV_Principal.db")));
        // No one has logged in during start-up, so FOrdem_Usuario is "-1".
        QCOMPARE(p.FOrdem_Usuario, QStringLiteral("-1"));
        QVERIFY(!p.FNome_Micro.isEmpty());

        TConexao& c = *inicio.Conexao();
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Parametros")), 1);
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Perfil_Usuario")), 1);
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Usuario")), 1);
        // The image table is reached on the main connection through the KV_Imagens prefix, and it
        // starts empty.
        QCOMPARE(Contar(c, QStringLiteral("KV_Imagens.KV_Clinica_Digitalizacao")), 0);

        TConsulta perfil(c, QStringLiteral("SELECT * FROM KV_Clinica_Perfil_Usuario"));
        QVERIFY(perfil.Abrir());
        QCOMPARE(perfil.Texto(QStringLiteral("Nome")), QStringLiteral("Geral"));
        // Every listed permission of the seeded Geral profile must be on.
        for (const char* permissao : {"Administrador", "CadastraUsuario", "CadastraPaciente", "CadastroBasico", "ParametrosTela",
                                      "PreConsulta", "Consulta", "Atendimento", "ExibirTelaChamado", "DigitalizaFichaCliente",
                                      "Edita_Pagamento"})
            QVERIFY2(perfil.Bool(QLatin1String(permissao)), permissao);

        TConsulta usuario(c, QStringLiteral("SELECT * FROM KV_Clinica_Usuario"));
        QVERIFY(usuario.Abrir());
        QCOMPARE(usuario.Inteiro(QStringLiteral("Codigo")), 1);
        QCOMPARE(usuario.Inteiro(QStringLiteral("Ordem_Perfil_Usuario")), perfil.Inteiro(QStringLiteral("Ordem")));
        // The seeded user's password is stored in the non-legacy form and verifies against
        // QUELVORA_SENHA_ADMIN_PADRAO.
        QVERIFY(!TSenhaUsuario::Legada(usuario.Texto(QStringLiteral("Senha"))));
        QVERIFY(TSenhaUsuario::Verificar(usuario.Texto(QStringLiteral("Senha")), QStringLiteral(QUELVORA_SENHA_ADMIN_PADRAO)));
    }

    void segundoInicioNaoCriaNada()
    {
        TDialogosTeste dialogos;
        TParametrosSQL p;
        TInicializacao inicio(p, dialogos);
        QCOMPARE(inicio.Executar(FOpcoes), TInicializacao::TResultado::Pronto);
        // Relies on primeiroInicio having run. Config.ini and both databases already exist, so
        // nothing is created, no box is shown, and each seeded table still holds one row.
        QVERIFY(!inicio.ConfigCriado());
        QVERIFY(inicio.BasesCriadas().isEmpty());
        QVERIFY(dialogos.Mensagens().isEmpty());
        // On the server it now runs as the workstations' login, which is no superuser.
        QVERIFY(!inicio.Superusuario());
        TConexao& c = *inicio.Conexao();
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Parametros")), 1);
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Perfil_Usuario")), 1);
        QCOMPARE(Contar(c, QStringLiteral("KV_Clinica_Usuario")), 1);
    }

    void parametrosEImagemDeFundo()
    {
        {
            TParametrosSQL p;
            TDialogosTeste d;
            TInicializacao inicio(p, d);
            QCOMPARE(inicio.Executar(FOpcoes), TInicializacao::TResultado::Pronto);
            // The first start stores Checar_Versao = 1 and a background value that is not an
            // image. Closing the block ends that start before the second one reads the parameters
            // back.
            TConsulta(*inicio.Conexao(), QStringLiteral("UPDATE KV_Clinica_Parametros SET Checar_Versao = 1, Imagem_Fundo = 'isto nao e imagem'"))
                .Executar();
        }
        TParametrosSQL p;
        TDialogosTeste d;
        TInicializacao inicio(p, d);
        QCOMPARE(inicio.Executar(FOpcoes), TInicializacao::TResultado::Pronto);
        QVERIFY(inicio.Checar_Versao);
        QVERIFY(!inicio.Forcar_Versao);
        // The stored text is handed back unchanged, even though it is not an image.
        QCOMPARE(inicio.ImagemFundo, QStringLiteral("isto nao e imagem"));
    }
};

QTEST_GUILESS_MAIN(TstInicializacao)
#include "tst_inicializacao.moc"
