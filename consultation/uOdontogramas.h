#pragma once

#include "uOdontograma.h"
#include "uResultadoConsulta.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class TConexao;
class TParametrosSQL;

// Where a mark on the chart comes from: the consultation that first showed it in its
// unbroken run (a caries kept through later saves keeps its first date).
struct TOrigemMarca {
    int Consulta = -1;
    QDate Data;
    QString Profissional;
};

// One stored mark of a tooth, as its history lists it.
struct TMarcaDente {
    int Consulta = -1;
    QDate Data;
    QString Profissional;
    int Face = -1;           // -1: the tooth's own mark
    QString Marcacao;        // a code, see TOdontogramas
};

// A patient's chart as of one consultation.
struct TOdontogramaConsulta {
    int Paciente = -1;
    TOdontograma Anterior;   // after the consultations before this one
    TOdontograma Atual;      // with what this consultation saved
    QHash<QString, TOrigemMarca> Origens;   // of the marks of Atual, by Chave()
};

// The dental chart kept per consultation in KV_Clinica_Odontograma. Saving stores,
// for each tooth whose state differs from the patient's state before the
// consultation, the tooth's whole state (one row per mark; "LIMPO" when it has none)
// and replaces whatever the consultation saved before, in one unit of work. A tooth's
// latest state is therefore the rows of the latest consultation that stored it.
// Consultations are ordered by their booked date, then by Ordem. Database failures
// throw TErroBanco.
class TOdontogramas {
public:
    TOdontogramas(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Mark codes as stored.
    static inline const QString Ausente = QStringLiteral("AUSENTE");   // the tooth's "X"
    static inline const QString Extrair = QStringLiteral("EXTRAIR");   // the extraction "X"
    static inline const QString Carie = QStringLiteral("CARIE");       // a blue face
    static inline const QString Escura = QStringLiteral("ESCURA");     // a black face
    static inline const QString Fratura = QStringLiteral("FRATURA");
    static inline const QString CoroaDefinitiva = QStringLiteral("COROA_DEF");
    static inline const QString CoroaTemporaria = QStringLiteral("COROA_TEMP");
    static inline const QString Limpo = QStringLiteral("LIMPO");       // no marks left
    // What the user reads for a code.
    static QString NomeMarcacao(const QString& codigo);
    // The marks of a tooth as (face or -1, code); empty for a clean tooth.
    static QList<QPair<int, QString>> Marcas(const TOdontograma::TDente& dente);
    static QString Chave(int dente, int face, const QString& marcacao);

    // The chart of the consultation's patient as of that consultation (later ones
    // are left out). An unknown consultation gives an empty chart and patient -1.
    TOdontogramaConsulta Carregar(int consulta);
    // A patient under TOdontograma::IdadeDeciduos on `dia` (false when the birth date is unknown).
    bool Crianca(int paciente, const QDate& dia);
    // Stores the chart for the consultation (see above). Dentists only. Numero: how
    // many teeth were stored.
    TResultadoConsulta Gravar(int consulta, const TOdontograma& odontograma);
    // Every stored mark of the tooth, oldest consultation first; in one consultation
    // the tooth's own marks come before its faces.
    QList<TMarcaDente> Historico(int paciente, int dente);

    // Tests: called before the delete ("apagar") and before each insert ("inserir").
    void DefinirGancho(std::function<void(const QString& passo)> gancho) { FGancho = std::move(gancho); }

private:
    struct TLinha;
    QList<TLinha> Ler(int paciente, int dente);
    bool LerConsulta(int consulta, int& paciente, QDateTime& data);
    // Replays the rows up to the consultation (consulta -1: all of them).
    TOdontogramaConsulta Reproduzir(const QList<TLinha>& linhas, int consulta, const QDateTime& data);
    void Passo(const QString& passo) { if (FGancho) FGancho(passo); }

    TConexao& FConexao;
    TParametrosSQL& FSessao;
    std::function<void(const QString&)> FGancho;
};
