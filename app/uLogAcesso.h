#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class TConexao;
class TParametrosSQL;

// Who opened which patient's record: one row of KV_Log_Acesso per access (opening the
// registry record, the consultation record, the history or a scanned document; printing
// or exporting anything about a patient). Rows are only ever inserted.
//
// Logging never blocks or fails the action it records: a failed insert is kept and
// retried with the next one, and Falha is told so the screen can say it.
class TLogAcesso {
public:
    TLogAcesso(TConexao& conexao, const TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Actions, as stored.
    static inline const QString Abrir = QStringLiteral("Abrir");
    static inline const QString Imprimir = QStringLiteral("Imprimir");
    static inline const QString Exportar = QStringLiteral("Exportar");

    // Records one access; false when it (or an earlier one) is still waiting to be written.
    bool Registrar(int ordemPaciente, const QString& acao, const QString& tela, int ordemConsulta = -1);
    // The same for a consultation's patient (printing a prescription names only the consultation).
    bool RegistrarConsulta(int ordemConsulta, const QString& acao, const QString& tela);
    int Pendentes() const { return int(FPendentes.size()); }

    // Told of each failure (for the status bar); empty when it writes again.
    std::function<void(const QString& erro)> Falha;

    struct TAcesso {
        QDateTime DataHora;
        QString Usuario;
        QString Estacao;
        int OrdemPaciente = -1;
        QString Paciente;
        QString Acao;
        QString Tela;
        int OrdemConsulta = -1;
        int CodigoPaciente = 0;   // the code users know the patient by (names repeat)
    };
    // Accesses to one patient's records (-1: every patient) in a period, oldest first.
    static QList<TAcesso> Consultar(TConexao& conexao, int ordemPaciente, const QDate& de, const QDate& ate);

private:
    struct TPendente {
        QDateTime DataHora;
        int OrdemUsuario;
        QString Estacao;
        int OrdemPaciente;
        QString Acao;
        QString Tela;
        int OrdemConsulta;
    };
    void Gravar(const TPendente& p, bool horaDoServidor);

    TConexao& FConexao;
    const TParametrosSQL& FSessao;
    QList<TPendente> FPendentes;
};
