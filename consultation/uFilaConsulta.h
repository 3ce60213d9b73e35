#pragma once

#include "uResultadoConsulta.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class TConexao;

// The four lists of the professional's day.
enum class TListaConsulta { Normal, Prioridade, Realizadas, PreConsulta };

// One row of a list. Flags come as the "Sim"/"Não" texts the grids show.
struct TLinhaConsulta {
    int Ordem = -1;
    QVariant Posicao;              // null when not present yet (pending list)
    int Ordem_Paciente = -1;
    QString Paciente;              // code + " - " + name
    QString Endereco, Numero, Cep, Bairro, Cidade, Estado;
    QString Retorno, Cortesia, Procedimento, Prioridade;
    int Ordem_PreConsulta = -1;
    QString Observacao, Responsavel, Parentesco;
    QByteArray Queixas_Paciente, Conduta_Medica;
    QString Hora_Inicio, Hora_Fim; // hh:mm:ss, empty when not set
    QString Convenio;
    QString PreConsulta;           // "Sim", "Não" or "Não Aplicar" (queue lists)
    QDate Data_Agendado;           // done list only
};

struct TDadosPaciente {
    QDate Data_Nascimento;
    QString Sexo;                  // "Masculino", "Feminino" or empty
    QString Observacao;
};

// What finishing checks, in order, beside the stored rows.
struct TFinalizacao {
    int Ordem = -1;
    bool Obrigar_Queixas = false;
    bool Obrigar_Conduta = false;
    bool Retorno = false;          // the header shows "Sim"
    bool QueixaVazia = true;
    bool CondutaVazia = true;
    QByteArray Queixas;            // written when the obligation holds
    QByteArray Conduta;
};

// The professional's queue and the life of a consultation on the consultation screen:
// lists, patient details, calls, start, finish and cancel, and the two record texts.
// Database failures throw TErroBanco; a write skipped for lack of a connection comes
// back not done (Feito false).
class TFilaConsulta {
public:
    explicit TFilaConsulta(TConexao& conexao) : FConexao(conexao) {}

    // Today's date on the server.
    QDate Hoje();
    QList<TLinhaConsulta> Carregar(TListaConsulta lista, int profissional, const QDate& dia);
    // A finished consultation of the patient on another day than `dia`.
    bool TemHistorico(int paciente, const QDate& dia);
    TDadosPaciente DadosPaciente(int paciente);
    struct TObrigacoes {
        bool Obrigar_Queixas = false;
        bool Obrigar_Conduta = false;
    };
    TObrigacoes Obrigacoes();

    // A call row for the reception (KV_Clinica_Chamado); Numero is its Ordem.
    TResultadoConsulta Chamar(int profissional, int paciente);
    // Hora_Inicio = the server's time.
    TResultadoConsulta Iniciar(int consulta);
    // Checks, in order: "Informe a Queixa!", "Informe a Conduta!", and for a
    // non-return visit without any prescription row (deleted ones count) and with an
    // empty complaint "Necessário ao menos uma prescrição ou informar a Queixa!".
    // Then writes the obliged texts and Hora_Fim in one unit.
    TResultadoConsulta Finalizar(const TFinalizacao& f);
    // Hora_Inicio back to null; saved texts and prescriptions stay.
    TResultadoConsulta Cancelar(int consulta);
    // The complaint (`conduta` false) or the conduct as RTF.
    TResultadoConsulta GravarTexto(int consulta, bool conduta, const QByteArray& rtf);

    // The statements behind the lists (:profissional, :dia, :seguinte) and the history
    // check (:paciente, :dia, :seguinte), for measuring them bare.
    static QString Sql_Lista(TListaConsulta lista);
    static QString Sql_Historico();

private:
    // The lists and the history check run again and again on one screen: each is
    // prepared once and then only bound and run.
    QSqlQuery& Executar(int chave, const QString& sql, const QVariantMap& params);
    TConexao& FConexao;
    QHash<int, QSqlQuery> FPreparadas;
    quint64 FGeracao = 0;   // of the connection they were prepared on
};
