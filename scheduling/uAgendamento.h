#pragma once

#include "app/uParametrosSql.h"
#include "finance/uRecebimentoBalcao.h"
#include "platform/db/uConexao.h"
#include "platform/db/uMoeda.h"
#include "uResultadoAgenda.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <memory>

// What the booking panel holds when "AGENDAR" is pressed.
struct TNovoAgendamento {
    QDate Data;                       // the chosen day; invalid when none was chosen
    int Ordem_Paciente = -1;
    QString Nome_Paciente;
    int Ordem_Profissional = -1;
    bool Retorno = false;
    bool Prioridade = false;
    bool Cortesia = false;
    bool Procedimento = false;
    int Ordem_PreConsulta = -1;       // the professional's form, -1 none
    QString Observacao;
    QString Responsavel;
    QString Parentesco;
    int Ordem_Convenio = -1;          // health plan, -1 none
    QString Valor;                    // the value edit's text ("1.250,50")
    int Ordem_Forma_Recebimento = -1;
    TRecebimento Recebimento;         // the desk payment taken (all zero when none)
    int Ordem_Caixa = -1;             // the register chosen, -1 none
};

// The booking row as written.
struct TDadosConsulta {
    QDate Data_Agendado;
    int Ordem_Paciente = -1;
    int Ordem_Profissional = -1;
    bool Retorno = false;
    bool Prioridade = false;
    bool Cortesia = false;
    bool Procedimento = false;
    bool PreConsulta_Obrigatoria = false;
    int Ordem_PreConsulta = -1;
    QString Observacao;
    QString Responsavel;
    QString Parentesco;
    int Ordem_Convenio = -1;
    TMoeda Valor;
    int Ordem_Forma_Recebimento = -1;
    int Ordem_Financeiro_Contas = 0;
};

// The patient chosen in the booking panel.
struct TPacienteAgenda {
    int Ordem = -1;                   // -1: none
    QString Nome;
    QString Responsavel;              // copied into the "Responsável" tab, editable there
    QString Parentesco;
    bool Encontrado() const { return Ordem != -1; }
};

struct TResultadoAgendamento {
    TResultadoAgenda Resultado;       // a refusal's message and focus
    int Ordem = -1;                   // the new booking
    int Ordem_Conta = -1;             // its receivable account
    TMoeda Valor;                     // the price stored
    // Booked for today with a professional who has a form, and the profile may
    // perform it: the screen asks PerguntaPreConsulta() and, on yes, opens the
    // pre-consultation (perform mode) for Ordem.
    bool PerguntarPreConsulta = false;

    explicit operator bool() const { return Resultado.Ok; }
};

// Booking and changing bookings of an agenda window. Refusals come back with the
// exact message to show; database failures throw TErroBanco (the screen shows
// "Erro: " + its message) and leave nothing written.
class TAgendamento {
public:
    TAgendamento(TConexao& conexao, TParametrosSQL& sessao);
    ~TAgendamento();

    // Leaving the patient code: the patient with that code as typed (inactive ones
    // too); not a number or nobody gives Ordem -1.
    TPacienteAgenda CarregarPaciente(const QString& codigo);

    // "AGENDAR": the checks in order, then the receivable account, its "ADT" cash
    // entry and the booking row in one transaction.
    TResultadoAgendamento Agendar(const TNovoAgendamento& agendamento);
    static QString PerguntaPreConsulta() { return QStringLiteral("Realizar pré consulta agora ?"); }
    static QString TituloPergunta() { return QStringLiteral("Atenção!"); }

    // The booking insert (kept here rather than in TGerais: only booking uses it).
    // Returns the new row's Ordem, -1 when there is no connection.
    int Inserir_Consulta(TDadosConsulta dados);

    // The price stored with a booking: the plan's price when a plan is chosen, else
    // the typed value (Ler_Valor: empty is 0; unreadable, negative or past the centavos
    // is nullopt).
    std::optional<TMoeda> Preco(int ordemConvenio, const QString& valorDigitado);

    // Pop-up menus of the day lists.
    TResultadoAgenda Trocar_Retorno(int atendimento);
    TResultadoAgenda Trocar_Cortesia(int atendimento);
    TResultadoAgenda Trocar_Procedimento(int atendimento);
    // "Transformar em Prioridade" / "Transformar em Normal": the booking leaves its list
    // without a position.
    TResultadoAgenda Trocar_Prioridade(int atendimento);

    // "Gravar" of the remark page.
    void Gravar_Observacao(int atendimento, const QString& observacao);

    TRecebimentoBalcao& Recebimentos() { return *FRecebimentos; }

    // Tests: called between the steps of the booking's writes; a throw there shows the rollback.
    void DefinirGancho(std::function<void(const QString& passo)> gancho) { FGancho = std::move(gancho); }

private:
    TResultadoAgenda TrocarTipo(int atendimento, const QString& coluna);
    bool JaAgendado(const QDate& dia, int ordemProfissional, int ordemPaciente);

    TConexao& FConexao;
    TParametrosSQL& FSessao;
    std::unique_ptr<TRecebimentoBalcao> FRecebimentos;
    std::function<void(const QString&)> FGancho;
};
