/*
 * Wires every screen and background helper into the main window. Most screens are registered under
 * a class name, with a factory that builds them on the context it receives. A few factories also
 * fill callbacks that open other windows, export a spreadsheet or reach the main window. The file
 * also creates helpers that live as long as the main window: the daily backup, the access log, the
 * chat notifier, the reception call dock and the reports panel. The call dock is tied to the
 * session start and end signals.
 */
#include "uTelas.h"

#include <QPointer>
#include <memory>

#include "app/U_Acessos_Prontuario.h"
#include "app/U_CopiaSeguranca.h"
#include "app/U_ParametrosGerais.h"
#include "app/uLogAcesso.h"
#include "app/u_Principal.h"
// --- console ---
#include "console/U_ComandoBanco.h"
#include "console/uExportacao.h"

#include <QStatusBar>
// --- access ---
#include "access/U_Perfil_Usuario.h"
#include "access/U_Usuario.h"
// --- registry ---
#include "registry/U_Especialidade.h"
#include "registry/U_Paciente.h"
#include "registry/U_UnidadesAtendimento.h"
#include "registry/u_Convenios.h"
// --- finance ---
#include "finance/U_Bancos.h"
#include "finance/U_Categorias_Conta.h"
#include "finance/U_Contas_Bancarias.h"
#include "finance/U_Formas_Recebimento.h"
#include "finance/U_Fornecedor.h"
#include "finance/U_Caixas.h"
#include "finance/U_MovimentoCaixa.h"
// --- receivables and payables ---
#include "finance/U_Contas_PagarPagas.h"
#include "finance/U_Contas_ReceberRecebidas.h"
// --- scheduling ---
#include "consultation/U_PreConsulta.h"
#include "scheduling/U_Atendimento.h"
// --- consultation ---
#include "consultation/U_Cadastro_PreConsulta.h"
// --- updates ---
#include "updates/UAtualizacao_Estacao.h"
#include "updates/UGravaAtualizacoes.h"
// --- messaging ---
#include "messaging/u_Chat.h"
#include "messaging/u_NotificadorChat.h"
// --- scanning ---
#include "scanning/U_Digitalizacao.h"
#include "scanning/U_Tipo_Digitalizacao.h"
#include "consultation/U_BuscaConsulta.h"
#include "consultation/U_Consulta.h"
#include "consultation/U_PainelChamadas.h"
#include "consultation/U_PainelChamados.h"
#include "consultation/U_Texto_Predefinido.h"
// --- reports ---
#include "reports/U_ExploradorRelatorios.h"
#include "reports/U_PainelRelatorios.h"
#include "reports/u_Relatorios.h"

#include <QAction>

namespace {

// The text passed is the key the main window opens the screen by. Each factory call builds a new
// Tela on the context it is given.
template <typename Tela>
void Registrar(TF_Principal& principal, const char* classe)
{
    principal.RegistrarTela(QString::fromLatin1(classe), [](TContexto& c) -> QWidget* { return new Tela(c); });
}

} // namespace

void RegistrarTelas(TF_Principal& principal)
{
    principal.RegistrarTela(QStringLiteral("TF_Parametros"), [](TContexto& c) -> QWidget* {
        auto* tela = new TF_Parametros(c);
        // One console at a time; it checks the permission again when created.
        auto console = std::make_shared<QPointer<TFrmComandoBanco>>();
        tela->DefinirConsole([&c, console] {
            if (!*console)
                *console = TFrmComandoBanco::Criar(c, c.Principal);
            // Criar can return null, for example when the permission check refuses, and then
            // nothing is shown.
            if (*console) {
                (*console)->show();
                (*console)->raise();
                (*console)->activateWindow();
            }
        });
        return tela;
    });
    Registrar<TF_CopiaSeguranca>(principal, "TF_CopiaSeguranca");
    principal.RegistrarTela(QStringLiteral("TF_Acessos_Prontuario"), [](TContexto& c) -> QWidget* {
        auto* tela = new TF_Acessos_Prontuario(c);
        // Returns an empty string on success, or the export's error text.
        tela->ExportarPlanilha = [](const QString& arquivo, const QStringList& colunas, const QList<QVector<QVariant>>& linhas) {
            TFonteLista fonte(colunas, linhas);
            const TResultadoExportacao r = Exportacao::Planilha(fonte, arquivo);
            return r.Ok ? QString() : r.Erro;
        };
        return tela;
    });
    // Parented to the main window and not kept anywhere else.
    new TCopiaDiaria(principal.Contexto(), &principal);
    // The log has no parent: it is deleted when the main window is destroyed. Non-empty failures
    // stay on the status bar for 30000 ms, which is 30 s.
    auto* log = new TLogAcesso(principal.Contexto().Conexao, principal.Contexto().Sessao);
    log->Falha = [&principal](const QString& erro) {
        if (!erro.isEmpty())
            principal.statusBar()->showMessage(erro, 30000);
    };
    // Set here so that screens built later from the context find the log.
    principal.Contexto().Log = log;
    QObject::connect(&principal, &QObject::destroyed, [log] { delete log; });
    // --- access ---
    Registrar<TF_Perfil_Usuario>(principal, "TF_Perfil_Usuario");
    Registrar<TF_Usuarios>(principal, "TF_Usuarios");
    // --- registry ---
    Registrar<TF_UnidadesAtendimento>(principal, "TF_UnidadesAtendimento");
    Registrar<TF_Especilidade>(principal, "TF_Especilidade");
    Registrar<TF_Convenios>(principal, "TF_Convenios");
    Registrar<TF_Paciente>(principal, "TF_Paciente");
    // --- finance ---
    Registrar<TF_Bancos>(principal, "TF_Bancos");
    Registrar<TF_Contas_Bancarias>(principal, "TF_Contas_Bancarias");
    Registrar<TF_Categorias_Conta>(principal, "TF_Categorias_Conta");
    Registrar<TF_Formas_Recebimento>(principal, "TF_Formas_Recebimento");
    Registrar<TF_Fornecedor>(principal, "TF_Fornecedor");
    Registrar<TF_Caixas>(principal, "TF_Caixas");
    Registrar<TF_MovimentoCaixa>(principal, "TF_MovimentoCaixa");
    // --- receivables and payables ---
    Registrar<TF_Contas_ReceberRecebidas>(principal, "TF_Contas_ReceberRecebidas");
    Registrar<TF_Contas_PagarPagas>(principal, "TF_Contas_PagarPagas");
    // --- scheduling ---
    principal.RegistrarAgenda([](TContexto& c, int formId) -> QWidget* {
        auto* agenda = new TF_Atendimento(c, formId);
        agenda->AbrirPreConsulta = [&c, agenda](int modo, int atendimento, int formulario) {
            TF_PreConsulta janela(c, modo, atendimento, formulario, agenda);
            return janela.exec() == QDialog::Accepted;
        };
        return agenda;
    });
    // --- consultation ---
    Registrar<TF_Cadastro_PreConsulta>(principal, "TF_Cadastro_PreConsulta");
    // --- updates ---
    Registrar<TFrmGravaAtualizacoes>(principal, "TFrmGravaAtualizacoes");
    LigarAtualizacoes(principal);
    // --- messaging ---
    Registrar<TFrmChat>(principal, "TFrmChat");
    // New-message check on the main window's timer (started at sign-in, stopped at sign-out).
    new TNotificadorChat(principal.Contexto(), principal.TimeNovoChat_Etapa1, &principal);
    // --- scanning ---
    Registrar<TF_Digitalizacao>(principal, "TF_Digitalizacao");
    Registrar<TF_Tipo_Digitalizacao>(principal, "TF_Tipo_Digitalizacao");
    // Each call opens a new scanning window with the patient code filled in. The window is
    // application-modal but shown without exec, so the caller does not wait for it.
    principal.AbrirDigitalizacao = [&principal](QWidget* pai, const QString& codigo) {
        auto* tela = new TF_Digitalizacao(principal.Contexto(), pai);
        tela->setWindowModality(Qt::ApplicationModal);
        tela->EdtCodPaciente->setText(codigo);
        tela->show();
    };
    Registrar<TF_Texto_Predefinido>(principal, "TF_Texto_Predefinido");
    principal.RegistrarTela(QStringLiteral("TF_Consulta"), [&principal](TContexto& c) -> QWidget* {
        auto* consulta = new TF_Consulta(c);
        consulta->AbrirPreConsulta = [&c, consulta](int atendimento, int formulario) {
            // From a consultation the pre-consultation opens in mode 0, and its result is ignored.
            TF_PreConsulta janela(c, 0, atendimento, formulario, consulta);
            janela.exec();
        };
        // Its own way in needs no permission.
        consulta->AbrirTextoPredefinido = [&principal] { principal.AbrirTela(QStringLiteral("TF_Texto_Predefinido")); };
        consulta->AbrirBuscaConsulta = [&principal] { principal.AbrirTela(QStringLiteral("TF_BuscaConsulta")); };
        return consulta;
    });
    Registrar<TF_PainelChamadas>(principal, "TF_PainelChamadas");
    Registrar<TF_BuscaConsulta>(principal, "TF_BuscaConsulta");
    // The reception's calls, for profiles that show them.
    auto* chamados = new TPainelChamados(principal.Contexto(), &principal);
    principal.addDockWidget(Qt::RightDockWidgetArea, chamados);
    chamados->hide();
    QObject::connect(&principal, &TF_Principal::SessaoIniciada, chamados, [&principal, chamados] {
        if (principal.Contexto().Sessao.FExibirTelaChamado)
            chamados->Iniciar();
        else
            chamados->Parar();
    });
    QObject::connect(&principal, &TF_Principal::SessaoEncerrada, chamados, &TPainelChamados::Parar);
    // --- reports ---
    TF_Principal* janela = &principal;
    // The raw pointer refers to the same window as principal; both lambdas read its context at
    // call time, so they see the current session.
    principal.ImprimirRelatorio = [janela](const QString& pasta, const QString& nome, const QVariantMap& parametros) {
        // Logs the access itself, once the document is shown.
        ImprimirRelatorio(janela->Contexto(), pasta, nome, parametros, janela);
    };
    principal.AbrirRelatorios = [janela] { AbrirExploradorRelatorios(janela->Contexto(), janela, true); };
    // The menu is enabled and the reports panel is created only when an action with that object
    // name exists in the main window.
    if (QAction* menu = principal.findChild<QAction*>(QStringLiteral("Menu_Relatorios"))) {
        auto* painel = new TPainelRelatorios(principal.Contexto(), &principal);
        menu->setEnabled(true);
        QObject::connect(menu, &QAction::triggered, painel, &TPainelRelatorios::Mostrar);
    }
}
