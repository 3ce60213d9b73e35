/*
 * Starts the program either as a command-line job that runs without a display and exits with its
 * status, or as the windowed program. Before QApplication exists, argv is scanned for the job
 * switches so that the offscreen platform can be chosen. QCommandLineParser then reads the same
 * switches, and the first job that is set goes to its runner, checked in a fixed order. Without a
 * job, TInicializacao prepares the connection using the Qt dialogs, and the global connection,
 * helpers and parameters form the main window's context. The screens are then registered, and the
 * login dialog gates the event loop.
 */
#include "uAssinaturaLinha.h"
#include "uCopiaLinha.h"
#include "uDemonstracaoLinha.h"
#include "uRelatorioLinha.h"
#include "uTelas.h"
#include "access/U_Login.h"
#include "app/uConfig.h"
#include "app/uCopiaSeguranca.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "app/uInicializacao.h"
#include "app/uParametrosSql.h"
#include "app/uTraducao.h"
#include "app/uVersao.h"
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
// Created in main before start-up, which receives it by reference; the same object is then handed
// to the main window's context.
std::unique_ptr<TParametrosSQL> ParametrosSql;


int main(int argc, char** argv)
{
    // --preparar-banco runs without any display, and so do the version and the help.
    bool semJanela = false;
    // This scan has to run before QApplication is built, because the platform plugin is chosen
    // from QT_QPA_PLATFORM at that moment. Only whole arguments equal to a switch count, and
    // switches such as --config or --semente on their own keep the window.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--preparar-banco" || QByteArray(argv[i]) == "--relatorio"
            || QByteArray(argv[i]) == "--backup" || QByteArray(argv[i]) == "--restaurar"
            || QByteArray(argv[i]) == "--assinar-pdf"
            || QByteArray(argv[i]) == "--demonstracao" || QByteArray(argv[i]) == "--version"
            || QByteArray(argv[i]) == "-v" || QByteArray(argv[i]) == "--help" || QByteArray(argv[i]) == "-h"
            || QByteArray(argv[i]) == "--help-all")
            semJanela = true;
    if (semJanela) {
        // The offscreen platform lets QApplication start on a machine with no display server.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Its output is one line: the toolkit's own warnings are not part of it.
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            // Only critical and fatal messages reach stderr, each folded into one line by
            // UmaLinha; debug, info and warning messages are dropped.
            if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
                fprintf(stderr, "%s\n", qPrintable(TInicializacao::UmaLinha(texto)));
        });
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelvora"));
    // This is the text that --version prints through addVersionOption.
    QApplication::setApplicationVersion(QString::fromLatin1(VersaoAplicacao()));
    CarregarTraducoesQt(app);

    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral("Quelvora: gestão de clínicas"));
    linha.addHelpOption();
    linha.addVersionOption();
    QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Arquivo de configuração a usar."),
                              QStringLiteral("ARQUIVO"));
    QCommandLineOption preparar(QStringLiteral("preparar-banco"),
                                QStringLiteral("Cria ou atualiza o banco e sai, sem abrir janelas."));
    QCommandLineOption relatorio(QStringLiteral("relatorio"), QStringLiteral("Gera o relatório guardado \"Pasta/Nome\" em PDF, sem abrir janelas."),
                                 QStringLiteral("PASTA/NOME"));
    QCommandLineOption parametro(QStringLiteral("parametro"), QStringLiteral("Parâmetro do relatório (repetível)."),
                                 QStringLiteral("NOME=VALOR"));
    QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Arquivo PDF a gravar."), QStringLiteral("ARQUIVO"));
    QCommandLineOption usuario(QStringLiteral("usuario"),
                               QStringLiteral("Com --relatorio: código do usuário (senha na entrada padrão)."), QStringLiteral("CODIGO"));
    QCommandLineOption backup(QStringLiteral("backup"), QStringLiteral("Faz uma cópia de segurança na pasta e sai."),
                              QStringLiteral("PASTA"));
    QCommandLineOption restaurar(QStringLiteral("restaurar"),
                                 QStringLiteral("Restaura uma cópia de segurança em uma nova instância e sai."),
                                 QStringLiteral("COPIA"));
    QCommandLineOption confirmar(QStringLiteral("confirmar"),
                                 QStringLiteral("Com --restaurar: aponta o Config.ini para a cópia restaurada."));
    QCommandLineOption assinar(QStringLiteral("assinar-pdf"),
                               QStringLiteral("Assina o PDF com o certificado A1 (senha na entrada padrão) e sai."),
                               QStringLiteral("ENTRADA"));
    QCommandLineOption certificado(QStringLiteral("certificado"), QStringLiteral("Com --assinar-pdf: o arquivo .pfx/.p12."),
                                   QStringLiteral("ARQUIVO"));
    QCommandLineOption saidaAssinada(QStringLiteral("saida"), QStringLiteral("Com --assinar-pdf: o PDF assinado a gravar."),
                                     QStringLiteral("ARQUIVO"));
    QCommandLineOption demonstracao(QStringLiteral("demonstracao"),
                                    QStringLiteral("Cria uma clínica de demonstração em um banco vazio e sai."));
    QCommandLineOption semente(QStringLiteral("semente"), QStringLiteral("Com --demonstracao: semente dos dados (número)."),
                               QStringLiteral("N"));
    linha.addOption(demonstracao);
    linha.addOption(semente);
    linha.addOption(config);
    linha.addOption(preparar);
    linha.addOption(relatorio);
    linha.addOption(parametro);
    linha.addOption(pdf);
    linha.addOption(usuario);
    linha.addOption(backup);
    linha.addOption(restaurar);
    linha.addOption(confirmar);
    linha.addOption(assinar);
    linha.addOption(certificado);
    linha.addOption(saidaAssinada);
    // process() prints and exits for --help and --version, and exits with an error on an unknown
    // option, so nothing below runs in those cases.
    linha.process(app);

    TInicializacao::TOpcoes opcoes;
    opcoes.Executavel = QCoreApplication::applicationFilePath();
    // A relative --config path becomes absolute against the current directory. Without --config
    // the program uses Config.ini next to the executable.
    opcoes.ArquivoConfig = linha.isSet(config)
        ? QFileInfo(linha.value(config)).absoluteFilePath()
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Config.ini"));
    opcoes.RaizDados = RaizDados();

    // Only one job runs. When several switches are given, the first match wins in this order:
    // preparar-banco, relatorio, assinar-pdf, demonstracao, then backup or restaurar.
    if (linha.isSet(preparar)) {
        QTextStream saida(stdout);
        QTextStream erros(stderr);
        return TInicializacao::PrepararBanco(opcoes, saida, erros);
    }
    if (linha.isSet(relatorio))
        return GerarRelatorioSemJanela(opcoes, linha.value(relatorio), linha.values(parametro), linha.value(pdf),
                                       linha.value(usuario));
    if (linha.isSet(assinar))
        return AssinarPdfSemJanela(linha.value(assinar), linha.value(certificado), linha.value(saidaAssinada));
    if (linha.isSet(demonstracao))
        return DemonstracaoSemJanela(opcoes, linha.value(semente).toUInt());
    if (linha.isSet(backup) || linha.isSet(restaurar))
        return CopiaSemJanela(opcoes, linha.value(backup), linha.value(restaurar), linha.isSet(confirmar));

    TDialogosQt dialogos;
    // dialogos is a local of main, so the registration stays valid for the whole windowed run.
    DefinirDialogos(&dialogos);
    ParametrosSql = std::make_unique<TParametrosSQL>();
    TInicializacao inicio(*ParametrosSql, dialogos);
    switch (inicio.Executar(opcoes)) {
    case TInicializacao::TResultado::Pronto:
        break;
    case TInicializacao::TResultado::SemConexao:
    case TInicializacao::TResultado::ConfigInvalida:
        // The server could not be reached or the file is wrong: the configuration goes to the editor.
        QDesktopServices::openUrl(QUrl::fromLocalFile(opcoes.ArquivoConfig));
        return 1;
    // A failure is reported through the dialogs during start-up; here the program only ends, with
    // status 1.
    case TInicializacao::TResultado::Falhou:
        return 1;
    }
    // The global takes ownership of the connection that start-up opened.
    Conexao = inicio.TomarConexao();
    // Runs on the new connection before TGerais and the main window are built on it.
    OferecerDemonstracao(*Conexao);
    Gerais = std::make_unique<TGerais>(*Conexao);

    // The last member starts empty; RegistrarTelas later fills the context's log.
    TContexto contexto{*Conexao, *Gerais, *ParametrosSql, nullptr};
    auto principal = std::make_unique<TF_Principal>(contexto);
    // Screens are registered before the first login, so the menus can open them as soon as a user
    // is signed in.
    RegistrarTelas(*principal);
    principal->DefinirImagemFundo(inicio.ImagemFundo);
    if (inicio.Superusuario())
        principal->AvisoPermanente(QStringLiteral("Conectado como administrador do PostgreSQL: use o usuário das estações no Config.ini"));
    // The lambda holds a reference to the local unique_ptr, which lives until main returns. On
    // acceptance the user is logged in, the nickname is ensured and the status bar is updated, in
    // that order, and the lambda returns true. A cancelled dialog returns false with no session
    // change.
    principal->MostrarLogin = [&principal](int tag) {
        TF_Login login(principal->Contexto(), tag, principal.get());
        if (login.exec() != QDialog::Accepted)
            return false;
        principal->Logar_Usuario();
        login.GarantirApelido();
        principal->AtualizarStatusSessao();
        return true;
    };
    // The timer is started before the first login, so its timeout can fire while the modal login
    // runs its own event loop.
    if (inicio.Checar_Versao)
        principal->TimerAbertura->start();
    // Cancelling the first login ends the program with status 0, without showing the main window.
    if (!principal->MostrarLogin(0))
        return 0;
    // Without a window manager "maximised" means nothing: take the screen's working area first.
    principal->setGeometry(QApplication::primaryScreen()->availableGeometry());
    principal->showMaximized();
    const int status = app.exec();
    // The window is destroyed first, then Gerais, then the connection. The window reaches the
    // other two through its context, and destroying them explicitly here keeps them from being
    // torn down after main in some other order.
    principal.reset();
    Gerais.reset();
    Conexao.reset();
    return status;
}
