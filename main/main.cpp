#include "uTelas.h"
#include "access/U_Login.h"
#include "app/uConfig.h"
#include "app/uCopiaSeguranca.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "app/uInicializacao.h"
#include "app/uParametrosSql.h"
#include "app/uVersao.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

QUELVORA_CARIMBO_VERSAO();

// The composition root: the one connection, its helpers and the session record
// live for the whole run; everything else receives them.
std::unique_ptr<TConexao> Conexao;
std::unique_ptr<TGerais> Gerais;
std::unique_ptr<TParametrosSQL> ParametrosSql;

namespace {

// --preparar-banco shows no window: messages are collected and the last one reported.
class TDialogosConsole final : public TDialogos {
public:
    QStringList Mensagens;
    void Informacao(const QString& t, const QString&) override { Mensagens << t; }
    void Aviso(const QString& t, const QString&) override { Mensagens << t; }
    void Erro(const QString& t, const QString&) override { Mensagens << t; }
    bool Pergunta(const QString& t, const QString&) override
    {
        Mensagens << t;
        return false;
    }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
};

int PrepararBanco(const TInicializacao::TOpcoes& opcoes)
{
    TParametrosSQL parametros;
    TDialogosConsole dialogos;
    DefinirDialogos(&dialogos);
    TInicializacao inicio(parametros, dialogos);
    const auto resultado = inicio.Executar(opcoes);
    QTextStream saida(resultado == TInicializacao::TResultado::Pronto ? stdout : stderr);
    if (resultado != TInicializacao::TResultado::Pronto) {
        saida << (dialogos.Mensagens.isEmpty() ? inicio.Erro() : dialogos.Mensagens.join(QStringLiteral(" / "))) << Qt::endl;
        return 1;
    }
    QStringList feito;
    if (inicio.ConfigCriado())
        feito << QStringLiteral("Config.ini criado");
    feito << (inicio.BasesCriadas().isEmpty() ? QStringLiteral("bases existentes")
                                              : QStringLiteral("bases criadas: ") + inicio.BasesCriadas().join(QStringLiteral(", ")));
    auto conexao = inicio.TomarConexao();
    saida << QStringLiteral("Banco pronto (%1, %2): %3; tabelas conferidas, %4 comandos.")
                 .arg(conexao->Dialeto().Nome(), conexao->Config().Motor() == TMotor::SQLite
                                                     ? QDir::toNativeSeparators(conexao->PastaInstancia())
                                                     : conexao->NomeBaseServidor(QStringLiteral("KV_Principal")),
                      feito.join(QStringLiteral("; ")))
                 .arg(conexao->ComandosExecutados())
          << Qt::endl;
    return 0;
}

// --backup and --restaurar: the same work as the "Cópia de Segurança" screen, for
// scheduled jobs. One line on the terminal; non-zero when it failed.
int CopiaSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& backup, const QString& restaurar, bool confirmar)
{
    TParametrosSQL parametros;
    TDialogosConsole dialogos;
    DefinirDialogos(&dialogos);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const QString versao = QString::fromLatin1(VersaoAplicacao());
    if (!restaurar.isEmpty()) {
        if (!TConfigIni::Existe(opcoes.ArquivoConfig)) {
            erros << QStringLiteral("Config.ini não encontrado: ") << opcoes.ArquivoConfig << Qt::endl;
            return 1;
        }
        const TConfigBanco atual = TConfigIni::Ler(opcoes.ArquivoConfig).ParaBanco(opcoes.RaizDados);
        try {
            const auto destino = TCopiaSeguranca::Restaurar(TCopiaSeguranca::PastaDaCopia(restaurar), atual, versao,
                                                            QDateTime::currentDateTime());
            QString erro;
            if (confirmar && !ApontarConfig(opcoes.ArquivoConfig, destino, &erro)) {
                erros << QStringLiteral("Cópia restaurada em %1, mas Config.ini não foi alterado: %2").arg(destino.Descricao, erro)
                      << Qt::endl;
                return 1;
            }
            saida << QStringLiteral("Cópia restaurada em %1%2").arg(destino.Descricao,
                         confirmar ? QStringLiteral("; Config.ini aponta para ela.")
                                   : QStringLiteral("; Config.ini não foi alterado (use --confirmar)."))
                  << Qt::endl;
            return 0;
        } catch (const TErroBanco& e) {
            erros << QStringLiteral("Restauração recusada: ") << QString(e.Mensagem()).replace(QLatin1Char('\n'), QLatin1Char(' '))
                  << Qt::endl;
            return 1;
        }
    }
    TInicializacao inicio(parametros, dialogos);
    if (inicio.Executar(opcoes) != TInicializacao::TResultado::Pronto) {
        erros << (dialogos.Mensagens.isEmpty() ? inicio.Erro() : dialogos.Mensagens.join(QStringLiteral(" / "))) << Qt::endl;
        return 1;
    }
    auto conexao = inicio.TomarConexao();
    const TAgendaCopia agenda = TAgendaCopia::Ler(*conexao);
    const auto r = TCopiaSeguranca(*conexao, versao).Copiar(backup, agenda.Manter);
    if (!r.Ok()) {
        erros << QStringLiteral("A cópia de segurança falhou: ") << QString(r.Erro).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        return 1;
    }
    saida << QStringLiteral("Cópia de segurança concluída em %1.").arg(QDir::toNativeSeparators(r.Pasta)) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --preparar-banco runs without any display.
    bool semJanela = false;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--preparar-banco" || QByteArray(argv[i]) == "--backup"
            || QByteArray(argv[i]) == "--restaurar")
            semJanela = true;
    if (semJanela)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelvora"));
    QApplication::setApplicationVersion(QString::fromLatin1(VersaoAplicacao()));

    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral("Quelvora: gestão de clínicas"));
    linha.addHelpOption();
    linha.addVersionOption();
    QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Arquivo de configuração a usar."),
                              QStringLiteral("ARQUIVO"));
    QCommandLineOption preparar(QStringLiteral("preparar-banco"),
                                QStringLiteral("Cria ou atualiza o banco e sai, sem abrir janelas."));
    QCommandLineOption backup(QStringLiteral("backup"), QStringLiteral("Faz uma cópia de segurança na pasta e sai."),
                              QStringLiteral("PASTA"));
    QCommandLineOption restaurar(QStringLiteral("restaurar"),
                                 QStringLiteral("Restaura uma cópia de segurança em uma nova instância e sai."),
                                 QStringLiteral("COPIA"));
    QCommandLineOption confirmar(QStringLiteral("confirmar"),
                                 QStringLiteral("Com --restaurar: aponta o Config.ini para a cópia restaurada."));
    linha.addOption(config);
    linha.addOption(preparar);
    linha.addOption(backup);
    linha.addOption(restaurar);
    linha.addOption(confirmar);
    linha.process(app);

    TInicializacao::TOpcoes opcoes;
    opcoes.Executavel = QCoreApplication::applicationFilePath();
    opcoes.ArquivoConfig = linha.isSet(config)
        ? QFileInfo(linha.value(config)).absoluteFilePath()
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Config.ini"));
    opcoes.RaizDados = RaizDados();

    if (linha.isSet(preparar))
        return PrepararBanco(opcoes);
    if (linha.isSet(backup) || linha.isSet(restaurar))
        return CopiaSemJanela(opcoes, linha.value(backup), linha.value(restaurar), linha.isSet(confirmar));

    TDialogosQt dialogos;
    DefinirDialogos(&dialogos);
    ParametrosSql = std::make_unique<TParametrosSQL>();
    TInicializacao inicio(*ParametrosSql, dialogos);
    switch (inicio.Executar(opcoes)) {
    case TInicializacao::TResultado::Pronto:
        break;
    case TInicializacao::TResultado::SemConexao:
        // The server could not be reached: the configuration goes to the editor.
        QDesktopServices::openUrl(QUrl::fromLocalFile(opcoes.ArquivoConfig));
        return 1;
    case TInicializacao::TResultado::Falhou:
        return 1;
    }
    Conexao = inicio.TomarConexao();
    Gerais = std::make_unique<TGerais>(*Conexao);

    TContexto contexto{*Conexao, *Gerais, *ParametrosSql, nullptr};
    auto principal = std::make_unique<TF_Principal>(contexto);
    RegistrarTelas(*principal);
    principal->DefinirImagemFundo(inicio.ImagemFundo);
    principal->MostrarLogin = [&principal](int tag) {
        TF_Login login(principal->Contexto(), tag, principal.get());
        if (login.exec() != QDialog::Accepted)
            return false;
        principal->Logar_Usuario();
        login.GarantirApelido();
        principal->AtualizarStatusSessao();
        return true;
    };
    if (inicio.Checar_Versao)
        principal->TimerAbertura->start();
    if (!principal->MostrarLogin(0))
        return 0;
    // Without a window manager "maximised" means nothing: take the screen's working area first.
    principal->setGeometry(QApplication::primaryScreen()->availableGeometry());
    principal->showMaximized();
    const int status = app.exec();
    principal.reset();
    Gerais.reset();
    Conexao.reset();
    return status;
}
