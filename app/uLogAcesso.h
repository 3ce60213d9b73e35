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
// Logging never blocks or fails the action it records: a row that cannot be written
// (the server is away) is kept in a file under the data root, with the moment it
// happened, and written with the next row, by EnviarPendentes (the main window's timer)
// or by the next run of the program. Falha is told so the screen can say it. Rows that
// arrived late carry the server's time of arrival in Gravado_Em.
class TLogAcesso {
public:
    // arquivoPendentes: where rows wait (empty: one file per database under the data root).
    TLogAcesso(TConexao& conexao, const TParametrosSQL& sessao, const QString& arquivoPendentes = QString());

    // Actions, as stored.
    static inline const QString Abrir = QStringLiteral("Abrir");
    static inline const QString Imprimir = QStringLiteral("Imprimir");
    static inline const QString Exportar = QStringLiteral("Exportar");

    // Records one access; false when it (or an earlier one) is still waiting to be written.
    bool Registrar(int ordemPaciente, const QString& acao, const QString& tela, int ordemConsulta = -1);
    // The same for a consultation's patient (printing a prescription names only the consultation).
    bool RegistrarConsulta(int ordemConsulta, const QString& acao, const QString& tela);
    // Rows waiting to be written (in the file and, when it cannot be written, in memory).
    int Pendentes() const { return FNoArquivo + int(FPendentes.size()); }
    // Writes the waiting rows in one transaction; true when none waits any more.
    bool EnviarPendentes();
    const QString& ArquivoPendentes() const { return FArquivo; }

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
        QDateTime GravadoEm;      // set when the row reached the server late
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
    void Gravar(const TPendente& p, bool atrasado);
    void Guardar(const TPendente& p);
    QList<TPendente> LerArquivo() const;
    bool GravarArquivo(const QList<TPendente>& linhas) const;
    void Avisar(const QString& erro);

    TConexao& FConexao;
    const TParametrosSQL& FSessao;
    QString FArquivo;
    int FNoArquivo = 0;
    // Only when the file itself cannot be written.
    QList<TPendente> FPendentes;
};
