/*
 * Builds the agenda test state on top of TFixtureBanco. Preparar creates the tables and signs the
 * session in as user 7 at unit 1 with the pre-consultation profile on. Limpar empties the agenda's
 * tables between cases. Each remaining helper writes one row and hands back whatever Inserir
 * returns. Every helper assumes Preparar has already created the tables.
 */
#pragma once

#include "tests/support/uFixtureBanco.h"

// Every table, a desk user signed in at unit 1, and makers for the rows the agenda reads.
struct TFixtureAgenda : TFixtureBanco {
    // Session fields are text, so Preparar stores these values through QString::number; tests
    // comparing rows with the session should use these constants.
    static constexpr int Unidade = 1;
    static constexpr int Usuario = 7;

    // Returns false before touching the session when table creation fails, so a caller can stop
    // before running against a partial schema.
    bool Preparar()
    {
        if (!CriarTabelas())
            return false;
        Sessao.FOrdem_Usuario = QString::number(Usuario);
        // The logged-in unit and the user's unit are both Unidade, so a reader filtering by either
        // one sees the same unit.
        Sessao.FOrdem_Unidade_Logada = QString::number(Unidade);
        Sessao.FOrdem_Unidade_Usuario = QString::number(Unidade);
        Sessao.FPreConsulta_Perfil = true;
        return true;
    }

    void Limpar()
    {
        // Covers every table the makers below write to, plus the cash, account and
        // pre-consultation tables.
        Apagar({"KV_Clinica_Consulta", "KV_Financeiro_Contas", "KV_Financeiro_Caixa",
                "KV_Financeiro_Caixa_Aberto_Fechado", "KV_Clinica_Paciente", "KV_Clinica_Usuario",
                "KV_Clinica_Usuario_Horarios", "KV_Unidades_Atendimento", "KV_Clinica_Especialidade", "KV_Convenios",
                "KV_Caixas", "KV_Usuario_Caixas", "KV_Clinica_PreConsulta"});
    }

    int NovaUnidade(const QString& nome, const QString& cor)
    {
        return Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome, Cor) VALUES (:n, :c)"),
                       {{QStringLiteral("n"), nome}, {QStringLiteral("c"), cor}});
    }
    int NovaEspecialidade()
    {
        // The new Codigo is one above the highest present, or 1 on an empty table. For example,
        // codes 1 and 2 present give 3. The name is always 'Clínica'.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome)"
                                      " VALUES ((SELECT COALESCE(MAX(Codigo), 0) + 1 FROM KV_Clinica_Especialidade), 'Clínica')"));
    }
    // limites: QVariant() for NULL.
    int NovoProfissional(int codigo, const QString& apelido, int especialidade, const QVariant& limiteNormal = {},
                         const QVariant& limiteRetorno = {}, int preConsulta = -1)
    {
        // :a fills both Apelido and Nome, the password is a fixed 'x', and the price is 150
        // through TMoeda::DeInteiro. The default preConsulta of -1 is written as it is.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Apelido, Nome, Senha, Ordem_Especialidade,"
                                      " Avisar_T_Normais_Dia, Avisar_T_Retornos_Dia, Ordem_PreConsulta, Valor_Consulta)"
                                      " VALUES (:c, :a, :a, 'x', :e, :ln, :lr, :p, :v)"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("a"), apelido}, {QStringLiteral("e"), especialidade},
                        {QStringLiteral("ln"), limiteNormal}, {QStringLiteral("lr"), limiteRetorno},
                        {QStringLiteral("p"), preConsulta},
                        {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeInteiro(150))}});
    }
    void Horario(int profissional, const QString& diaSemana, int unidade, const QString& chegada = QStringLiteral("08:00:00"),
                 const QString& saida = QStringLiteral("12:00:00"))
    {
        // Adds one weekly slot. The defaults give a morning from 08:00:00 to 12:00:00, and
        // diaSemana is stored as the given text.
        Executar(QStringLiteral("INSERT INTO KV_Clinica_Usuario_Horarios (Ordem_Usuario, Dia_Semana, HoraChegada, HoraSaida,"
                                " Ordem_Unidade_Atendimento) VALUES (:u, :d, :c, :s, :a)"),
                 {{QStringLiteral("u"), profissional}, {QStringLiteral("d"), diaSemana}, {QStringLiteral("c"), chegada},
                  {QStringLiteral("s"), saida}, {QStringLiteral("a"), unidade}});
    }
    int NovoPaciente(int codigo, const QString& nome)
    {
        // Every patient gets the same phone, so a test cannot tell patients apart by it.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, Fone) VALUES (:c, :n, '3333-0000')"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
    }
    // A booking written directly, for the readers' tests.
    int Consulta(int profissional, int paciente, const QDate& dia, bool retorno = false, bool prioridade = false,
                 bool cancelado = false, const QVariant& posicao = {})
    {
        // Data_Agendado is the day at midnight, and the three flags are stored as 1 or 0. A
        // default posicao is bound as an empty QVariant, the same convention the limits use.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional,"
                                      " Retorno, Prioridade, Cancelado, Posicao) VALUES (:d, :pa, :pr, :r, :p, :c, :pos)"),
                       {{QStringLiteral("d"), QDateTime(dia, QTime(0, 0))}, {QStringLiteral("pa"), paciente},
                        {QStringLiteral("pr"), profissional}, {QStringLiteral("r"), retorno ? 1 : 0},
                        {QStringLiteral("p"), prioridade ? 1 : 0}, {QStringLiteral("c"), cancelado ? 1 : 0},
                        {QStringLiteral("pos"), posicao}});
    }
};
