#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TConexao;

// Fills an empty database with a realistic clinic made by one seeded generator: the
// same seed and day give the same clinic (sign-in passwords aside, which are random
// and returned once). Rows go in with bound multi-row inserts in one transaction.
class TDemonstracao {
public:
    struct TTamanho {
        int Unidades = 3;
        int Especialidades = 8;        // the last one is dental
        int Profissionais = 20;
        int Pacientes = 5000;
        int Dias = 365;                // bookings and cash movements before today
        int ConsultasDia = 10;         // per professional per working day
        int Contas = 4000;             // receivables and payables together
        int Fornecedores = 30;
        // Sizes the benchmarks ask for; the defaults leave the clinic as above.
        // Bookings per working day of professional i (beyond the list: ConsultasDia).
        QList<int> ConsultasDiaProfissional;
        // When > 0, exactly this many bookings, shared among the professionals' working
        // days in proportion to their bookings per day (no day-to-day variation).
        int Consultas = 0;
        // Extra entries a day in each unit's register (single receipts and payments)
        // between its opening and its closing; registers then open on every weekday.
        int LancamentosCaixaDia = 0;
    };
    struct TAcesso {
        QString Perfil;
        int Codigo = 0;
        QString Nome;
        QString Senha;
        QString Especialidade;   // named for the dentist, who shows the dental chart
    };
    // Percent (0-100) and the step being made.
    using TProgresso = std::function<void(int, const QString&)>;

    TDemonstracao(TConexao& conexao, quint32 semente, const QDate& hoje);

    // True when the database holds no clinic yet: no patients, no professionals and no
    // user besides the first-run administrator.
    static bool BancoVazio(TConexao& conexao);

    // Throws TErroBanco (also for a database that is not empty); a failure leaves nothing.
    QList<TAcesso> Criar(const TTamanho& tamanho, const TProgresso& progresso = {});

private:
    struct TImpl;
    TConexao& FConexao;
    quint32 FSemente;
    QDate FHoje;
};
