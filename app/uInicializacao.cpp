/*
 * Brings a workstation from nothing to a connected, checked database before sign-in. Executar runs
 * fixed steps: folders and Config.ini, the connection, then PrepararBases, ConferirLoginServidor,
 * Semear and LerParametros, each needing the one before it. Failures are kept in FErro and
 * returned as a TResultado, and most are also shown through the TDialogos given at construction.
 * The connection stays owned here until TomarConexao moves it out. PrepararBanco runs the same
 * path with a collecting TDialogos and turns the outcome into one line and a process status.
 */
#include "uInicializacao.h"

#include "platform/ui/uDialogosColetor.h"

#include "uConfig.h"
#include "uGerais.h"
#include "uSenha.h"
#include "platform/db/uConexaoRelatorio.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogos.h"
#include "schema/uGerenciadorTabela.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#ifndef QUELVORA_SENHA_ADMIN_PADRAO
#define QUELVORA_SENHA_ADMIN_PADRAO ""
#endif

namespace {
// Logical names of the two databases; on SQLite each is a file named PastaInstancia plus the name
// plus ".db".
const QString BasePrincipal = QStringLiteral("KV_Principal");
const QString BaseImagens = QStringLiteral("KV_Imagens");
} // namespace

TInicializacao::TInicializacao(TParametrosSQL& parametros, TDialogos& dialogos)
    : FParametros(parametros), FDialogos(dialogos)
{
}

TInicializacao::TResultado TInicializacao::Executar(const TOpcoes& opcoes)
{
    // Passed to both catalogue builds in PrepararBases.
    FCompilada = TGerenciadorTabela::Compilada(opcoes.Executavel);
    const QString pastaExecutavel = QFileInfo(opcoes.Executavel).absolutePath() + QLatin1Char('/');
    FParametros.FDiretorio_Executavel = pastaExecutavel;
    FParametros.FRaiz_Dados = opcoes.RaizDados;
    FParametros.FArquivo_Config = opcoes.ArquivoConfig;
    QDir().mkpath(pastaExecutavel + QStringLiteral("tmp"));
    QDir().mkpath(pastaExecutavel + QStringLiteral("Imagens"));
    FParametros.FOrdem_Usuario = QStringLiteral("-1");

    // A first start writes the defaults; the embedded engine needs nothing more, so it goes on.
    if (!TConfigIni::Existe(opcoes.ArquivoConfig)) {
        QString erro;
        if (!TConfigIni::EscreverPadrao(opcoes.ArquivoConfig, &erro)) {
            FErro = QStringLiteral("Não foi possível gravar %1: %2").arg(opcoes.ArquivoConfig, erro);
            FDialogos.Erro(FErro);
            return TResultado::Falhou;
        }
        // Reported by PrepararBanco as "Config.ini criado".
        FConfigCriado = true;
    }
    TConfigIni config;
    if (!TConfigIni::Ler(opcoes.ArquivoConfig, config, &FErro)) {
        // Never a new empty database in its place: this workstation would work alone.
        FDialogos.Erro(FErro);
        return TResultado::ConfigInvalida;
    }
    FParametros.FServidor = config.Servidor;
    FParametros.FUsuario_Banco = config.Usuario;
    FParametros.FSenha_Banco = config.SenhaBanco();
    FParametros.FNome_Micro = QSysInfo::machineHostName().left(256);

    TConfigBanco banco = config.ParaBanco(opcoes.RaizDados);
    // The file's SUFIXO_BASE (a restored copy) holds unless a caller names a database of its own.
    if (!opcoes.SufixoBase.isEmpty())
        banco.SufixoBase = opcoes.SufixoBase;
    // On a failed connection Executar itself shows nothing: the connection's last error is kept in
    // FErro after "Erro ao conectar-se: ".
    FConexao = std::make_unique<TConexao>(banco, &FDialogos);
    if (!FConexao->Conectado()) {
        FErro = QStringLiteral("Erro ao conectar-se: ") + FConexao->UltimoErro();
        return TResultado::SemConexao;
    }

    // The order matters: the bases and tables must exist before seeding, and the parameter row is
    // seeded before LerParametros reads it.
    try {
        PrepararBases();
        ConferirLoginServidor(opcoes.ArquivoConfig);
        Semear(*FConexao);
        LerParametros();
    } catch (const TAbortoSilencioso&) {
        if (FErro.isEmpty())
            FErro = QStringLiteral("Início interrompido.");
        return TResultado::Falhou;
    } catch (const std::exception& e) {
        // TErroBanco derives from std::exception (the static_cast needs it), so database errors
        // land here and give their own Mensagem instead of what().
        const QString mensagem = dynamic_cast<const TErroBanco*>(&e) ? static_cast<const TErroBanco&>(e).Mensagem()
                                                                      : QString::fromUtf8(e.what());
        FErro = QStringLiteral("Erro ao conectar: ") + mensagem;
        FDialogos.Erro(FErro);
        return TResultado::Falhou;
    }
    return TResultado::Pronto;
}

// When creation fails, a second ExisteBase check decides: if the database now exists it is taken
// as made by another workstation, and this returns without recording it; otherwise the error is
// shown and TAbortoSilencioso stops Executar. An error from that check counts as "does not exist".
void TInicializacao::CriarBase(const QString& base)
{
    try {
        FConexao->CriarBase(base);
    } catch (const TErroBanco& e) {
        // Another workstation starting at the same moment may have just created it.
        bool existe = false;
        try {
            existe = FConexao->ExisteBase(base);
        } catch (const TErroBanco&) {
        }
        if (existe)
            return;
        FErro = QStringLiteral("Erro ao criar ou base %1 existente! %2").arg(base, e.Mensagem());
        FDialogos.Erro(FErro);
        throw TAbortoSilencioso();
    }
    FBasesCriadas << base;
    FDialogos.Informacao(QStringLiteral("Base %1 criada com sucesso!").arg(base));
}

void TInicializacao::PrepararBases()
{
    // Only missing databases are created, so FBasesCriadas lists just what this start made; on a
    // second start it stays empty and PrepararBanco prints "bases existentes".
    if (!FConexao->ExisteBase(BasePrincipal))
        CriarBase(BasePrincipal);
    if (!FConexao->ExisteBase(BaseImagens))
        CriarBase(BaseImagens);
    // Runs before the first UsarBase, which opens both files and would give only the attach error
    // for a damaged one.
    ConferirArquivosSQLite();
    UsarBaseEsperando(BasePrincipal);

    // Both catalogues run at every start: an image database left half made (an
    // interrupted first start, an empty file, a table dropped) is repaired like the main one.
    TGerenciadorTabela gerenciador(*FConexao);
    gerenciador.CriarTabelasImagens(BaseImagens, FCompilada);
    gerenciador.CriarTabelas(BasePrincipal, FCompilada);
}

// Several workstations starting a new embedded database at once: one of them may still
// be switching a file's journal mode, which SQLite answers "database is locked" without
// waiting for the busy timeout. That lock is short: wait for it like for any other.
void TInicializacao::UsarBaseEsperando(const QString& base)
{
    // Only SQLite's "database is locked" is retried; any other error, any other engine, or a lock
    // still there after 30000 ms is rethrown to Executar. Each pause is 50 to 149 ms at random, so
    // workstations that collided do not retry in step; at about 100 ms a try, the budget allows
    // roughly 300 tries.
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        try {
            FConexao->UsarBase(base);
            return;
        } catch (const TErroBanco& e) {
            const bool travada = FConexao->Config().Motor() == TMotor::SQLite
                && e.Mensagem().contains(QStringLiteral("database is locked"), Qt::CaseInsensitive);
            if (!travada || espera.elapsed() > 30000)
                throw;
        }
        QThread::msleep(50 + QRandomGenerator::global()->bounded(100));
    }
}

// The embedded engine opens both files together and reports a damaged one as a failure
// to attach the images: each file is named here by what it is before that.
void TInicializacao::ConferirArquivosSQLite()
{
    if (FConexao->Config().Motor() != TMotor::SQLite)
        return;
    // The 16 bytes every SQLite database file starts with; the explicit length keeps the trailing
    // zero byte that a plain C-string constructor would drop.
    static const QByteArray cabecalho("SQLite format 3\0", 16);
    for (const QString& base : {BasePrincipal, BaseImagens}) {
        QFile arquivo(FConexao->PastaInstancia() + base + QStringLiteral(".db"));
        // A missing or empty file becomes a database when first written; one that cannot
        // be read is reported by the connection, which says why.
        if (!arquivo.exists() || arquivo.size() == 0 || !arquivo.open(QIODevice::ReadOnly))
            continue;
        // A file shorter than 16 bytes also fails this comparison and is reported as not a
        // database.
        if (arquivo.read(16) != cabecalho)
            throw TErroBanco(QStringLiteral("O arquivo %1 não é um banco de dados (base %2).")
                                 .arg(QDir::toNativeSeparators(arquivo.fileName()), base));
    }
}

// A server superuser can do anything to the server (run programs, read its files): the
// first start with one makes the workstations' own login and points Config.ini at it.
void TInicializacao::ConferirLoginServidor(const QString& arquivoConfig)
{
    FSuperusuario = LoginSuperusuario(*FConexao);
    if (!FSuperusuario)
        return;
    // The reports' login, when it was dropped or never made.
    PrepararLeituraRelatorios(*FConexao, TGerenciadorTabela::TabelasLeitura(BasePrincipal), false);
    // An empty result means no login was made, and Config.ini is left untouched.
    const auto criado = CriarLoginTrabalho(*FConexao);
    if (!criado)
        return;
    FLoginCriado = criado->Usuario;
    TConfigIni config;
    QString erro;
    // Config.ini is read again rather than rebuilt, so its other keys keep their values; a failed
    // read or a failed write leads to the message that asks for the password to be set by hand.
    bool gravou = TConfigIni::Ler(arquivoConfig, config, &erro);
    if (gravou) {
        config.Usuario = criado->Usuario;
        config.Senha = TConfigIni::CodificarSenha(criado->Senha);
        config.SenhaEntreAspas = false;
        gravou = config.Escrever(arquivoConfig, &erro);
    }
    if (gravou)
        FDialogos.Informacao(QStringLiteral("Foi criado o usuário \"%1\" do PostgreSQL para as estações (ele não é "
                                            "administrador do servidor). O arquivo %2 foi gravado com USUARIO=%1 e a senha "
                                            "dele em SENHA: copie-o para as outras estações. O usuário administrador do "
                                            "servidor não deve ser usado no dia a dia.")
                                 .arg(criado->Usuario, arquivoConfig));
    else
        FDialogos.Erro(QStringLiteral("Foi criado o usuário \"%1\" do PostgreSQL para as estações, mas não foi possível "
                                      "gravar %2 (%3). Defina uma senha para ele no servidor (ALTER ROLE %1 PASSWORD ...) e "
                                      "use USUARIO=%1 e essa SENHA no Config.ini.")
                           .arg(criado->Usuario, arquivoConfig, erro));
}

void TInicializacao::Semear(TConexao& conexao)
{
    // The lock is taken before any emptiness check, so checks and inserts run inside one
    // transaction, confirmed together at the end.
    TTransacao transacao(conexao);
    transacao.Travar(QStringLiteral("semente"));
    auto vazia = [&](const QString& tabela) {
        // A table counts as empty when selecting one Ordem returns no row.
        return !TConsulta(conexao, QStringLiteral("Select Ordem From %1 LIMIT 1").arg(tabela)).Abrir();
    };
    if (vazia(QStringLiteral("KV_Clinica_Parametros")))
        TConsulta(conexao, QStringLiteral("Insert Into KV_Clinica_Parametros (Obrigar_Queixas, Obrigar_Conduta) Values (0, 0)"))
            .Executar();
    // Each table is checked on its own, so a start after a partial seed adds only what is missing.
    if (vazia(QStringLiteral("KV_Clinica_Perfil_Usuario")))
        TConsulta(conexao, QStringLiteral(
                               "Insert Into KV_Clinica_Perfil_Usuario (Codigo, Nome, CadastraUsuario, CadastraPaciente, "
                               "CadastroBasico, ParametrosTela, PreConsulta, Consulta, Atendimento, DigitalizaFichaCliente, "
                               "ExibirTelaChamado, Administrador, Edita_Pagamento, GeradorRelatorios) "
                               "Values (1, 'Geral', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"))
            .Executar();
    if (vazia(QStringLiteral("KV_Clinica_Usuario"))) {
        // The user gets the lowest profile Ordem, normally the 'Geral' row just inserted; 1 is
        // used if none can be read.
        TConsulta perfil(conexao, QStringLiteral("Select Ordem From KV_Clinica_Perfil_Usuario Order By Ordem LIMIT 1"));
        const int ordemPerfil = perfil.Abrir() ? perfil.Inteiro(QStringLiteral("Ordem")) : 1;
        TConsulta(conexao, QStringLiteral("Insert Into KV_Clinica_Usuario (Codigo, Nome, Senha, Ordem_Perfil_Usuario) "
                                          "Values (1, 'Tarvenco', :senha, :perfil)"))
            .Param(QStringLiteral("senha"), TSenhaUsuario::Gerar(QStringLiteral(QUELVORA_SENHA_ADMIN_PADRAO)))
            .Param(QStringLiteral("perfil"), ordemPerfil)
            .Executar();
    }
    transacao.Confirmar();
}

void TInicializacao::LerParametros()
{
    // Only the first row by Ordem is read; with none, the three flags keep their false initial
    // values.
    TConsulta q(*FConexao, QStringLiteral("Select Checar_Versao, Obrigar_Versao, Forcar_Versao From KV_Clinica_Parametros "
                                          "Order By Ordem LIMIT 1"));
    if (q.Abrir()) {
        Checar_Versao = q.Bool(QStringLiteral("Checar_Versao"));
        Obrigar_Versao = q.Bool(QStringLiteral("Obrigar_Versao"));
        Forcar_Versao = q.Bool(QStringLiteral("Forcar_Versao"));
    }
    // A broken background picture never stops start-up: whoever shows it checks it.
    try {
        const QString imagem = TGerais(*FConexao).Busca_Base64_2(QStringLiteral("KV_Clinica_Parametros"),
                                                                 QStringLiteral("Imagem_Fundo"));
        // "-1" from Busca_Base64_2 is treated as no picture.
        ImagemFundo = imagem == u"-1" ? QString() : imagem;
    } catch (const TErroBanco&) {
        ImagemFundo.clear();
    }
}

// Collapses whitespace in each line, drops blank lines and joins the rest with " / "; "Erro:\n
// coluna   X\n\n" gives "Erro: / coluna X".
QString TInicializacao::UmaLinha(const QString& texto)
{
    QStringList partes;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const QString limpa = linha.simplified();
        if (!limpa.isEmpty())
            partes << limpa;
    }
    return partes.join(QStringLiteral(" / "));
}

// The global dialogs are swapped for a TDialogosColetor during Executar, so no window opens, and
// restored before anything is written. On failure FErro is printed, or the collected messages when
// FErro is empty, and 1 is returned. On success one line names the dialect, the SQLite folder or
// the server's name for KV_Principal, what this start made and the commands run, and 0 is
// returned.
int TInicializacao::PrepararBanco(const TOpcoes& opcoes, QTextStream& out, QTextStream& err)
{
    TParametrosSQL parametros;
    TDialogosColetor dialogos;
    TDialogos* anteriores = &Dialogos();
    DefinirDialogos(&dialogos);
    TInicializacao inicio(parametros, dialogos);
    const auto resultado = inicio.Executar(opcoes);
    DefinirDialogos(anteriores);
    if (resultado != TResultado::Pronto) {
        const QString texto = inicio.Erro().isEmpty() ? dialogos.Mensagens.join(QStringLiteral(" / ")) : inicio.Erro();
        err << UmaLinha(texto) << Qt::endl;
        return 1;
    }
    QStringList feito;
    if (inicio.ConfigCriado())
        feito << QStringLiteral("Config.ini criado");
    if (!inicio.LoginCriado().isEmpty())
        feito << QStringLiteral("usuário %1 criado para as estações e gravado no Config.ini").arg(inicio.LoginCriado());
    feito << (inicio.BasesCriadas().isEmpty() ? QStringLiteral("bases existentes")
                                              : QStringLiteral("bases criadas: ") + inicio.BasesCriadas().join(QStringLiteral(", ")));
    // inicio holds no connection after this.
    auto conexao = inicio.TomarConexao();
    out << UmaLinha(QStringLiteral("Banco pronto (%1, %2): %3; tabelas conferidas, %4 comandos.")
                        .arg(conexao->Dialeto().Nome(), conexao->Config().Motor() == TMotor::SQLite
                                                            ? QDir::toNativeSeparators(conexao->PastaInstancia())
                                                            : conexao->NomeBaseServidor(QStringLiteral("KV_Principal")),
                             feito.join(QStringLiteral("; ")))
                        .arg(conexao->ComandosExecutados()))
        << Qt::endl;
    return 0;
}
