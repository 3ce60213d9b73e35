#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <optional>

class TConexao;
class TDialeto;

// A patient or professional found by its code.
struct TPessoaHistorico {
    int Ordem = -1;
    QString Nome;
};

// Filters of the consultation search; -1 for no patient or professional.
struct TFiltroBusca {
    int Profissional = -1;
    int Paciente = -1;
    bool PorData = false;
    QDate Data1;
    QDate Data2;
};

// A finished consultation, as the search and the history list it.
struct TConsultaHistorico {
    int Ordem = -1;
    int Posicao = 0;
    int Ordem_Paciente = -1;
    QString Paciente;          // "code - name"
    QDate Data;
    QString Hora_Inicio;
    QString Hora_Fim;
    QString Prioridade;        // "Sim" / "Não"
    QString Retorno;
    QString Profissional;
    QString Especialidade;
    int Ordem_PreConsulta = -1;
    QString Observacao;
    QByteArray Queixas_Paciente;   // RTF
    QByteArray Conduta_Medica;     // RTF
};

// Looking back at finished consultations: the search over all of them and one
// patient's history. Every outside value is bound; failures throw TErroBanco.
class THistorico {
public:
    explicit THistorico(TConexao& conexao) : FConexao(conexao) {}

    // By code; letters or an empty text find nobody.
    std::optional<TPessoaHistorico> Paciente(const QString& codigo);
    std::optional<TPessoaHistorico> Profissional(const QString& codigo);

    // Finished consultations matching the filters, by queue position. The date range
    // takes both days whole. Texts of the record are not read here.
    QList<TConsultaHistorico> Buscar(const TFiltroBusca& filtro);
    // One patient's finished consultations, oldest first, with their record texts.
    QList<TConsultaHistorico> Consultas(int paciente);

    // Specialty name of each professional (for the scanned documents' list).
    QHash<int, QString> Especialidades();

    // The statements above (benchmarks run them bare): the search's parameters are
    // :prof, :pac, :d1 and :d2 as the filter asks; the history's :p.
    static QString Sql_Buscar(const TDialeto& dialeto, const TFiltroBusca& filtro);
    static QString Sql_Consultas();
    static QString Sql_Especialidades();

private:
    TConexao& FConexao;
    QHash<int, QSqlQuery> FBuscas;   // by the filter's shape
    quint64 FGeracao = 0;            // of the connection they were prepared on
};
