#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

class TConexao;

// One call of a professional for a patient (KV_Clinica_Chamado).
struct TChamado {
    int Ordem = -1;
    QDateTime Data_Hora;
    QString Profissional;   // nickname, else name
    QString Paciente;       // full name
    bool Lida = false;
};

// How the waiting-room panel shows a patient (general parameter Painel_Chamada_Nome).
enum class TModoNomePainel { Completo = 0, PrimeiroNomeIniciais = 1, Iniciais = 2 };

// Calls reaching the reception and the waiting room. Each reader is one indexed
// statement; acknowledging is atomic, so two desks never both take the same call.
// Database failures throw TErroBanco.
class TChamados {
public:
    explicit TChamados(TConexao& conexao) : FConexao(conexao) {}

    QDate Hoje();
    // The day's unread calls, oldest first.
    QList<TChamado> NaoLidos(const QDate& dia);
    // The day's calls after `depoisDe` (an Ordem; -1 for all), newest last, at most `limite`
    // of the latest ones.
    QList<TChamado> Recentes(const QDate& dia, int depoisDe, int limite);
    // Marks the call read by that attendant. False when it was read already (another
    // desk took it first) or does not exist.
    bool Atender(int chamado, int atendente);

    TModoNomePainel ModoNome();
    void DefinirModoNome(TModoNomePainel modo);
    // "MARIA DA SILVA SOUZA": as is, "MARIA S. S." or "M. S. S." (particles such as
    // "da", "de", "dos" and "e" give no initial).
    static QString NomePainel(const QString& nome, TModoNomePainel modo);

    // The reception's poll (:dia, :seguinte), for measuring it bare.
    static QString Sql_NaoLidos();

private:
    QList<TChamado> Ler(const QString& sql, const QDate& dia, int depoisDe, int limite);
    QList<TChamado> LerLinhas(QSqlQuery& q);
    TConexao& FConexao;
    // The poll runs every few seconds: prepared once.
    QSqlQuery FNaoLidos;
    bool FPreparada = false;
    quint64 FGeracao = 0;   // of the connection FNaoLidos was prepared on
};
