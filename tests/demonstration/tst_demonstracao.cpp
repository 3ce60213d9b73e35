// The demonstration clinic: one seed gives one clinic, the sizes asked for hold, and
// the day it shows is alive for the reception and the professional.

#include "access/uUsuario.h"
#include "app/uInicializacao.h"
#include "app/uSenha.h"
#include "consultation/uFilaConsulta.h"
#include "demonstration/uDemonstracao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Fixed "today" handed to every TDemonstracao and used by the assertions to split past from
// future; a constant day keeps the generated rows comparable between runs.
const QDate Hoje(2026, 12, 14);   // a Monday

// A small clinic size. Only some fields are set here, so Unidades, Especialidades, Consultas,
// ConsultasDiaProfissional and LancamentosCaixaDia keep the defaults of TTamanho, and the
// assertions that read t.Unidades or t.Especialidades compare against those defaults.
TDemonstracao::TTamanho Pequena()
{
    TDemonstracao::TTamanho t;
    t.Pacientes = 300;
    t.Profissionais = 8;   // the eighth is the dentist
    t.Dias = 40;
    t.ConsultasDia = 6;
    t.Contas = 300;
    t.Fornecedores = 6;
    return t;
}

// Tables hashed by Digesto; each is read with ORDER BY Ordem, so each needs that column. The last
// entry is qualified by the images database that CriarTabelasImagens creates. A generated table
// left out of this list is not covered by the same-seed comparison.
const char* const Tabelas[] = {
    "KV_Unidades_Atendimento", "KV_Clinica_Especialidade", "KV_Clinica_Perfil_Usuario", "KV_Clinica_Usuario",
    "KV_Clinica_Usuario_Horarios", "KV_Clinica_Paciente", "KV_Clinica_Fornecedor", "KV_Clinica_Cadastro_PreConsulta",
    "KV_Clinica_Cadastro_PreConsulta_Campos", "KV_Clinica_Consulta", "KV_Clinica_Consulta_Prescricao",
    "KV_Clinica_PreConsulta", "KV_Clinica_Texto_Pre_Definido_Tipo", "KV_Clinica_Texto_Pre_Definido", "KV_Convenios",
    "KV_Formas_Recebimento", "KV_Contas_Categorias", "KV_Bancos", "KV_Caixas", "KV_Usuario_Caixas",
    "KV_Financeiro_Caixa_Aberto_Fechado", "KV_Financeiro_Caixa", "KV_Financeiro_Contas", "KV_Clinica_Odontograma",
    "KV_Imagens.KV_Clinica_Tipo_Digitalizacao"};

// Every row of the generated tables as text, ordered; password hashes and the first-run
// rows' own stamps are left out (they are salted or the time of the run).
QByteArray Digesto(TConexao& c)
{
    // One SHA-256 runs across every table, so the result is a single fingerprint of the whole
    // clinic.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char* tabela : Tabelas) {
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        // Ordering by Ordem makes the row order stable between databases. A failed query returns
        // an empty digest, which the caller rejects with QVERIFY(!da.isEmpty()).
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY Ordem").arg(QLatin1String(tabela))))
            return {};
        // The table name goes into the hash as well, so rows cannot move from one table to another
        // unnoticed.
        h.addData(tabela);
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                // Field names are lowercased so the skipped columns are matched whatever case the
                // driver reports.
                const QString nome = r.fieldName(i).toLower();
                if (nome == u"senha" || nome == u"data_cadastro")
                    continue;
                // Each field is hashed as name=value;, so the same value showing up under another
                // column still changes the digest.
                h.addData(nome.toUtf8() + '=' + q.value(i).toString().toUtf8() + ';');
            }
            // The newline separates rows, so "a,b | c" and "a | b,c" hash differently.
            h.addData("\n");
        }
    }
    return h.result();
}

// A new database as the first start leaves it.
void Preparar(TConexao& c)
{
    // Both schemas are stamped at 08:00 of Hoje rather than the clock, so these stamps do not vary
    // between databases.
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime(Hoje, QTime(8, 0)));
    TGerenciadorTabela(c).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime(Hoje, QTime(8, 0)));
    // Semear adds the first-run rows, including the administrator that FalhaNaoDeixaNada still
    // expects to find (one user) after a failed generation.
    TInicializacao::Semear(c);
}

// Runs a query whose single value is aliased N. It returns -1 when the query cannot be opened, so
// a broken query fails both an expected 0 and an expected > 0.
int Contar(TConexao& c, const QString& sql)
{
    TConsulta q(c, sql);
    return q.Abrir() ? q.Inteiro(QStringLiteral("N")) : -1;
}

// CPF check digits. Input longer or shorter than 11 characters, or made of one repeated digit, is
// rejected. For k = 9 the first nine digits are weighted 10 down to 2; for k = 10 the first ten
// are weighted 11 down to 2. The digit is (sum * 10 % 11) % 10, so a remainder of 10 becomes 0.
// Example: for 1,1,1,4,4,4,7,7,7 the sum is 162, and 1620 % 11 = 3, so the tenth digit must be 3.
bool CpfValido(const QString& cpf)
{
    if (cpf.size() != 11 || cpf.count(cpf.at(0)) == 11)
        return false;
    for (int k = 9; k <= 10; ++k) {
        int soma = 0;
        for (int i = 0; i < k; ++i)
            soma += cpf.at(i).digitValue() * (k + 1 - i);
        if ((soma * 10 % 11) % 10 != cpf.at(k).digitValue())
            return false;
    }
    return true;
}

} // namespace

// A Qt test object; QTest runs each private slot as a separate case against its own test database.
class TstDemonstracao : public QObject {
    Q_OBJECT
private slots:
    void MesmaSementeMesmaClinica();
    void ClinicaCompletaEViva();
    void FalhaNaoDeixaNada();
    void TamanhosDosBenchmarks();
};

void TstDemonstracao::MesmaSementeMesmaClinica()
{
    TBancoTeste a, b, c;
    QUELVORA_EXIGIR_BANCO(a);
    QUELVORA_EXIGIR_BANCO(b);
    QUELVORA_EXIGIR_BANCO(c);
    // All three databases are prepared before any generation, so they start from identical
    // first-run content.
    for (TBancoTeste* banco : {&a, &b, &c})
        Preparar(banco->Conexao());
    // Seeds 7 and 7 must produce the same digest. Seed 8, run on the third database, is the
    // control that must differ.
    const auto acessosA = TDemonstracao(a.Conexao(), 7, Hoje).Criar(Pequena());
    const auto acessosB = TDemonstracao(b.Conexao(), 7, Hoje).Criar(Pequena());
    TDemonstracao(c.Conexao(), 8, Hoje).Criar(Pequena());
    const QByteArray da = Digesto(a.Conexao());
    // An empty digest would mean a table query failed; without this check, two failed digests
    // would compare equal.
    QVERIFY(!da.isEmpty());
    QCOMPARE(Digesto(b.Conexao()), da);
    QVERIFY(Digesto(c.Conexao()) != da);
    // Same users, but passwords of their own on every run.
    QCOMPARE(acessosA.size(), acessosB.size());
    for (int i = 0; i < acessosA.size(); ++i) {
        QCOMPARE(acessosA[i].Codigo, acessosB[i].Codigo);
        QVERIFY(acessosA[i].Senha != acessosB[i].Senha);
    }
}

void TstDemonstracao::ClinicaCompletaEViva()
{
    TBancoTeste banco;
    QUELVORA_EXIGIR_BANCO(banco);
    TConexao& c = banco.Conexao();
    Preparar(c);
    // A prepared database that has only its first-run rows counts as empty, which is what lets
    // Criar run on it.
    QVERIFY(TDemonstracao::BancoVazio(c));
    QList<int> passos;
    const auto t = Pequena();
    // Seed 11 with a progress callback that records each reported percentage.
    const auto acessos = TDemonstracao(c, 11, Hoje).Criar(t, [&](int pct, const QString&) { passos << pct; });
    QVERIFY(!TDemonstracao::BancoVazio(c));
    // Progress must never go backwards and must end exactly at 100.
    QVERIFY(std::is_sorted(passos.begin(), passos.end()));
    QCOMPARE(passos.last(), 100);

    // Only units with a colour are counted, and they must match the requested Unidades.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Unidades_Atendimento WHERE Cor IS NOT NULL")), t.Unidades);
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Especialidade")), t.Especialidades);
    // Exactly one specialty is flagged as dentist, matching the eighth professional of Pequena.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Especialidade WHERE Dentista = 1")), 1);
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Usuario WHERE Tipo = '2'")), t.Profissionais);
    // Every professional has at least one timetable row.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(DISTINCT Ordem_Usuario) N FROM KV_Clinica_Usuario_Horarios")), t.Profissionais);
    {
        // Weekdays in the form the agenda's calendar reads.
        TConsulta q(c, QStringLiteral("SELECT DISTINCT Dia_Semana FROM KV_Clinica_Usuario_Horarios"));
        // Abrir positions the query on the first row and Proximo on each next one; both return
        // false when no rows remain.
        for (bool ok = q.Abrir(); ok; ok = q.Proximo())
            QVERIFY2(TUsuarios::DiasSemana().contains(q.Texto(QStringLiteral("Dia_Semana"))), qPrintable(q.Texto(QStringLiteral("Dia_Semana"))));
    }
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Paciente")), t.Pacientes);
    // A distinct count equal to the row count means no CPF is repeated.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(DISTINCT CPF) N FROM KV_Clinica_Paciente")), t.Pacientes);
    {
        TConsulta q(c, QStringLiteral("SELECT CPF, Cidade, Estado, Cep FROM KV_Clinica_Paciente"));
        for (bool ok = q.Abrir(); ok; ok = q.Proximo()) {
            QVERIFY2(CpfValido(q.Texto(QStringLiteral("CPF"))), qPrintable(q.Texto(QStringLiteral("CPF"))));
            // The state must have two letters and the CEP must take the 00000-000 shape.
            QCOMPARE(q.Texto(QStringLiteral("Estado")).size(), 2);
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{5}-\\d{3}$")).match(q.Texto(QStringLiteral("Cep"))).hasMatch());
        }
    }
    // The past is finished with a record; nothing in the future.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta WHERE Data_Agendado < :d AND Cancelado = 0"
                                      " AND (Hora_Fim IS NULL OR Queixas_Paciente IS NULL OR Conduta_Medica IS NULL)")
                           .replace(QStringLiteral(":d"), QStringLiteral("'%1'").arg(Hoje.toString(Qt::ISODate)))),
             0);
    // Prescriptions, pre-consultations and predefined texts must exist at all; their sizes are not
    // fixed by TTamanho.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta_Prescricao")) > 0);
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_PreConsulta")) > 0);
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Texto_Pre_Definido")) > 0);

    // Today, for the professional who signs in: some done, some waiting (with a priority
    // somewhere in the clinic), some still to come.
    TFilaConsulta fila(c);
    // The signed-in professional is taken to be the one with the lowest Ordem.
    const int prof = Contar(c, QStringLiteral("SELECT MIN(Ordem) N FROM KV_Clinica_Usuario WHERE Tipo = '2'"));
    QVERIFY(!fila.Carregar(TListaConsulta::Realizadas, prof, Hoje).isEmpty());
    QVERIFY(fila.Carregar(TListaConsulta::Normal, prof, Hoje).size() + fila.Carregar(TListaConsulta::Prioridade, prof, Hoje).size()
            > 0);
    int prioridade = 0;
    // The loop treats professionals' Ordem values as consecutive from prof, so it covers every
    // professional of the clinic.
    for (int p = prof; p < prof + t.Profissionais; ++p)
        prioridade += int(fila.Carregar(TListaConsulta::Prioridade, p, Hoje).size());
    QVERIFY(prioridade > 0);
    // Bookings from today on that are not cancelled and have no Posicao must exist: these are the
    // patients still to come.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta WHERE Posicao IS NULL AND Cancelado = 0"
                                     " AND Data_Agendado >= '%1'").arg(Hoje.toString(Qt::ISODate)))
            > 0);

    // Money: registers with a year of movement, today's open; accounts in every state.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Caixa_Aberto_Fechado WHERE Fechado IS NULL")) == t.Unidades);
    // Closing movements (FEC) prove that past days' registers were closed.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'FEC'")) > 0);
    // Receivables (R) and payables (P) must each include a paid, a cancelled, a forecast, an
    // overdue open and a not-yet-due open account.
    for (const char* tipo : {"R", "P"}) {
        const QString onde = QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Contas WHERE Pagar_Receber = '%1' AND ").arg(QLatin1String(tipo));
        const QString hoje = Hoje.toString(Qt::ISODate);
        QVERIFY(Contar(c, onde + QStringLiteral("Data_Pagamento IS NOT NULL")) > 0);
        QVERIFY(Contar(c, onde + QStringLiteral("Cancelada_Data IS NOT NULL")) > 0);
        QVERIFY(Contar(c, onde + QStringLiteral("Prevista = 1")) > 0);
        // Overdue means neither paid nor cancelled, with the due date before Hoje; the next check
        // takes due dates on or after Hoje.
        QVERIFY(Contar(c, onde + QStringLiteral("Data_Pagamento IS NULL AND Cancelada_Data IS NULL AND Data_Vencimento < '%1'").arg(hoje)) > 0);
        QVERIFY(Contar(c, onde + QStringLiteral("Data_Pagamento IS NULL AND Cancelada_Data IS NULL AND Data_Vencimento >= '%1'").arg(hoje)) > 0);
    }

    // Dental charts on the dentist's patients, and the scanning screen's document types.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Odontograma O JOIN KV_Clinica_Usuario U"
                                     " ON U.Ordem = O.Ordem_Profissional JOIN KV_Clinica_Especialidade E"
                                     " ON E.Ordem = U.Ordem_Especialidade WHERE E.Dentista = 1"))
            > 0);
    // No dental chart may belong to a professional whose specialty is not the dentist one.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Odontograma O JOIN KV_Clinica_Usuario U"
                                      " ON U.Ordem = O.Ordem_Profissional JOIN KV_Clinica_Especialidade E"
                                      " ON E.Ordem = U.Ordem_Especialidade WHERE E.Dentista = 0")),
             0);
    // The scanning document types are generated in the images database, not only in the main one.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Imagens.KV_Clinica_Tipo_Digitalizacao")) > 0);

    // One sign-in user per profile, and the first dentist, each opening with its password;
    // nobody else can sign in but the first-run administrator.
    QCOMPARE(acessos.size(), 6);
    // Of the six sign-in accesses, exactly one carries the Odontologia specialty.
    QCOMPARE(std::count_if(acessos.begin(), acessos.end(), [](const auto& a) { return a.Especialidade == u"Odontologia"; }), 1);
    // Each returned access must match a sign-in-enabled user whose profile name equals Perfil,
    // whose stored hash accepts the password, and which rejects the same password with one extra
    // character.
    for (const auto& a : acessos) {
        TConsulta q(c, QStringLiteral("SELECT U.Senha, P.Nome FROM KV_Clinica_Usuario U"
                                      " JOIN KV_Clinica_Perfil_Usuario P ON P.Ordem = U.Ordem_Perfil_Usuario"
                                      " WHERE U.Codigo = :c AND U.Usar_Sistema = 1"));
        q.Param(QStringLiteral("c"), a.Codigo);
        QVERIFY(q.Abrir());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), a.Perfil);
        QVERIFY(TSenhaUsuario::Verificar(q.Texto(QStringLiteral("Senha")), a.Senha));
        QVERIFY(!TSenhaUsuario::Verificar(q.Texto(QStringLiteral("Senha")), a.Senha + QLatin1Char('x')));
    }
    // Seven sign-in users: the six returned accesses plus the first-run administrator.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Usuario WHERE Usar_Sistema = 1")), 7);
}

// A failure half-way (here from the progress report) leaves the database empty, so the
// clinic can still be made; a database with data is refused.
void TstDemonstracao::FalhaNaoDeixaNada()
{
    TBancoTeste banco;
    QUELVORA_EXIGIR_BANCO(banco);
    TConexao& c = banco.Conexao();
    Preparar(c);
    // Throws from the progress report once 60% or more is reached, partway through the generation.
    auto falhar = [](int pct, const QString&) {
        if (pct >= 60)
            throw TErroBanco(QStringLiteral("falha simulada"));
    };
    QVERIFY_THROWS_EXCEPTION(TErroBanco, TDemonstracao(c, 3, Hoje).Criar(Pequena(), falhar));
    // After the rollback the database is empty again: there are no units, only the first-run
    // administrator is left, and the images database holds no document types.
    QVERIFY(TDemonstracao::BancoVazio(c));
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Unidades_Atendimento")), 0);
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Usuario")), 1);
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Imagens.KV_Clinica_Tipo_Digitalizacao")), 0);

    // The same seed then succeeds on that database and returns its six accesses.
    QCOMPARE(TDemonstracao(c, 3, Hoje).Criar(Pequena()).size(), 6);
    const int pacientes = Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Paciente"));
    // A second generation on a populated database throws TErroBanco and leaves the patient count
    // unchanged.
    QVERIFY_THROWS_EXCEPTION(TErroBanco, TDemonstracao(c, 3, Hoje).Criar(Pequena()));
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Paciente")), pacientes);
}

// The sizes the benchmarks ask for: an exact number of bookings shared by the
// professionals' rates, and single register entries that still close every day to zero.
void TstDemonstracao::TamanhosDosBenchmarks()
{
    TBancoTeste banco;
    QUELVORA_EXIGIR_BANCO(banco);
    TConexao& c = banco.Conexao();
    Preparar(c);
    auto t = Pequena();
    // Three professionals in one unit. The first works at rate 40, the second at 5 and the third
    // at the default ConsultasDia of 6, 51 bookings in all for each day.
    t.Profissionais = 3;
    t.Unidades = 1;
    t.ConsultasDiaProfissional = {40, 5};   // the third one at ConsultasDia (6)
    t.Consultas = 2555;
    t.LancamentosCaixaDia = 25;
    TDemonstracao(c, 5, Hoje).Criar(t);

    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta")), t.Consultas);
    const int primeiro = Contar(c, QStringLiteral("SELECT MIN(Ordem) N FROM KV_Clinica_Usuario WHERE Tipo = '2'"));
    const int dele = Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta WHERE Ordem_Profissional = %1").arg(primeiro));
    // The first professional's share is 2555 * 40 / 51 = 102200 / 51, which truncates to 2003. The
    // allowed ±1 accepts 2002 to 2004 for rounding in how the total is split.
    QVERIFY2(qAbs(dele - t.Consultas * 40 / 51) <= 1, qPrintable(QString::number(dele)));
    // A full day stays within the shift: nobody booked past midnight or before eight.
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Consulta WHERE Hora_Inicio IS NOT NULL"
                                      " AND (Hora_Inicio < '08:00:00' OR Hora_Inicio > '18:00:00')")),
             0);

    // Every weekday the unit's register opened, took its entries and, before today, went
    // to the safe whole.
    const QString reg = QStringLiteral("(SELECT MAX(Ordem) FROM KV_Caixas)");
    // Weekdays from Hoje - Dias up to but excluding Hoje. With Dias = 40 and Hoje a Monday, this
    // is five full weeks (25 weekdays) plus Wednesday to Sunday before them (3 more), so dias =
    // 28.
    int dias = 0;
    for (QDate d = Hoje.addDays(-t.Dias); d < Hoje; d = d.addDays(1))
        dias += d.dayOfWeek() <= 5 ? 1 : 0;
    QCOMPARE(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'FEC' AND Ordem_Caixa = %1").arg(reg)),
             dias);
    // Lower bound for all days including today: 29 days times 25 entries plus an opening and a
    // closing, 29 * 27 = 783 rows.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = %1").arg(reg))
            >= (dias + 1) * (t.LancamentosCaixaDia + 2));
    TConsulta q(c, QStringLiteral("SELECT Data, Dinheiro FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = %1 ORDER BY Data, Ordem").arg(reg));
    // Cash is summed per calendar day of the register's rows.
    QMap<QDate, TMoeda> saldo;
    for (bool ok = q.Abrir(); ok; ok = q.Proximo())
        saldo[q.DataHora(QStringLiteral("Data")).date()] += q.Moeda(QStringLiteral("Dinheiro"));
    // Movement appears on exactly the 28 past weekdays and on today.
    QCOMPARE(saldo.size(), dias + 1);
    for (auto it = saldo.cbegin(); it != saldo.cend(); ++it)
        QVERIFY2(it.key() == Hoje ? it.value() > TMoeda() : it.value() == TMoeda(), qPrintable(it.key().toString(Qt::ISODate)));

    // Scheduled accounts for the accounts screen's "Agendamento" dates.
    QVERIFY(Contar(c, QStringLiteral("SELECT COUNT(*) N FROM KV_Financeiro_Contas WHERE Data_Agendamento IS NOT NULL")) > 0);
}

// Runs the test object under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstDemonstracao)
#include "tst_demonstracao.moc"
