#include "uTelas.h"

#include "app/U_Acessos_Prontuario.h"
#include "app/U_CopiaSeguranca.h"
#include "app/U_ParametrosGerais.h"
#include "app/uLogAcesso.h"
#include "app/u_Principal.h"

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
// --- scheduling ---
#include "consultation/U_PreConsulta.h"
#include "scheduling/U_Atendimento.h"
// --- consultation ---
#include "consultation/U_Cadastro_PreConsulta.h"
// --- updates ---
#include "updates/UAtualizacao_Estacao.h"
#include "updates/UGravaAtualizacoes.h"

namespace {

template <typename Tela>
void Registrar(TF_Principal& principal, const char* classe)
{
    principal.RegistrarTela(QString::fromLatin1(classe), [](TContexto& c) -> QWidget* { return new Tela(c); });
}

} // namespace

void RegistrarTelas(TF_Principal& principal)
{
    Registrar<TF_Parametros>(principal, "TF_Parametros");
    Registrar<TF_CopiaSeguranca>(principal, "TF_CopiaSeguranca");
    Registrar<TF_Acessos_Prontuario>(principal, "TF_Acessos_Prontuario");
    new TCopiaDiaria(principal.Contexto(), &principal);
    auto* log = new TLogAcesso(principal.Contexto().Conexao, principal.Contexto().Sessao);
    log->Falha = [&principal](const QString& erro) {
        if (!erro.isEmpty())
            principal.statusBar()->showMessage(erro, 30000);
    };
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
}
