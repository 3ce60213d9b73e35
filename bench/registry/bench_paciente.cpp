// Patient search of a large clinic, on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA
// names the server; without it only SQLite runs).
//
// The generator makes N patients (default 200,000): four-part names drawn from common
// Brazilian first names and surnames, valid CPFs, addresses, one in ten inactive and
// one in twenty with a 6 KB photo. Then, per engine, for each kind of search:
//  - tela:  the patient window's own path, TF_Paciente::Listar_Pacientes (statement,
//           run, TGrade::Preencher into the grid's model);
//  - pura:  the same statement prepared on a forward-only QSqlQuery, every value of
//           every row read by position.
// Each figure is the fastest of three runs of a text, averaged over the texts.
// First without indexes, then with the candidate indexes of each engine; on PostgreSQL
// also the prefix search written as lower(Nome) LIKE lower(:p), which a
// text_pattern_ops index can serve.
//
//   bench_paciente [patients]

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "registry/U_Paciente.h"
#include "registry/uPaciente.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>

using namespace QuelvoraBench;

namespace {

const QStringList Primeiros{
    "MARIA", "JOSE", "ANA", "JOAO", "ANTONIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS",
    "LUIZ", "MARCOS", "LUIS", "GABRIEL", "RAFAEL", "FRANCISCA", "DANIEL", "MARCELO", "BRUNO", "EDUARDO",
    "FELIPE", "RAIMUNDO", "RODRIGO", "MANOEL", "ANTONIA", "ADRIANA", "JULIANA", "MARCIA", "FERNANDA", "PATRICIA",
    "ALINE", "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JESSICA", "LETICIA", "JULIA", "LUCIANA", "VANESSA"};
const QStringList Segundos{
    "APARECIDA", "CARLOS", "EDUARDO", "HENRIQUE", "AUGUSTO", "CRISTINA", "FERNANDA", "VITORIA", "GABRIELA", "LUIZ",
    "PAULO", "ANTONIO", "ROBERTO", "VICTOR", "MIGUEL", "HELENA", "BEATRIZ", "CLARA", "RICARDO", "ALBERTO",
    "DE JESUS", "DAS GRACAS", "DE FATIMA", "DA CONCEICAO", "JOSE", "MANUEL", "TERESA", "LUCIA", "REGINA", "ROSA"};
const QStringList Sobrenomes{
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
    "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
    "CARDOSO", "RAMOS", "GONCALVES", "SANTANA", "TEIXEIRA", "ARAUJO", "PINTO", "CAVALCANTI", "MONTEIRO", "MOURA",
    "CORREIA", "BATISTA", "CAMPOS", "BORGES", "REIS", "NOGUEIRA", "MIRANDA", "COELHO", "FARIAS", "PIRES"};
const QStringList Cidades{"RECIFE", "OLINDA", "JABOATAO DOS GUARARAPES", "PAULISTA", "CAMARAGIBE", "CABO DE SANTO AGOSTINHO"};

QString Cpf(int i)
{
    QString base = QStringLiteral("%1").arg(100000000 + i * 37 % 899999999, 9, 10, QLatin1Char('0'));
    for (int quantos : {9, 10}) {
        int soma = 0;
        for (int k = 0; k < quantos; ++k)
            soma += base.at(k).digitValue() * (quantos + 1 - k);
        const int r = 11 - soma % 11;
        base += QString::number(r >= 10 ? 0 : r);
    }
    return base;
}

QString Nome(QRandomGenerator& g)
{
    return Primeiros.at(g.bounded(Primeiros.size())) + u' ' + Segundos.at(g.bounded(Segundos.size())) + u' '
        + Sobrenomes.at(g.bounded(Sobrenomes.size())) + u' ' + Sobrenomes.at(g.bounded(Sobrenomes.size()));
}

void Gerar(TConexao& c, int total)
{
    QRandomGenerator g(2024);
    const QString foto = TGerais::streamToBase64(QByteArray(4500, 'x'));   // ~6 KB of text
    constexpr int Lote = 100;
    const QString cabeca = QStringLiteral(
        "INSERT INTO KV_Clinica_Paciente (Codigo, CPF, Nome, Data_Nascimento, Fone, Whatsapp, Inscricao, Cep, Endereco,"
        " Numero, Bairro, Cidade, Estado, Sexo, Responsavel, Parentesco, Observacao, Email, Indicacao, Instagram,"
        " Ordem_Usuario, Inativo, Foto) VALUES ");
    const QString linha = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    TTransacao t(c);
    QSqlQuery q(c.Db());
    int preparado = 0;
    const TDialeto& d = c.Dialeto();
    for (int base = 0; base < total; base += Lote) {
        const int n = std::min(Lote, total - base);
        if (n != preparado) {
            QString sql = cabeca;
            for (int k = 0; k < n; ++k)
                sql += (k ? QStringLiteral(",") : QString()) + linha;
            if (!q.prepare(sql))
                throw TErroBanco(q.lastError().text());
            preparado = n;
        }
        for (int k = 0; k < n; ++k) {
            const int i = base + k;
            const QString nome = Nome(g);
            const QVariantList v{
                i + 1, Cpf(i), nome, QDateTime(QDate(1930, 1, 1).addDays(g.bounded(33000)), QTime(0, 0)),
                QStringLiteral("81%1").arg(30000000 + g.bounded(9999999)), QStringLiteral("819%1").arg(80000000 + g.bounded(9999999)),
                QString::number(g.bounded(100000)), QStringLiteral("5%1").arg(g.bounded(10000000), 7, 10, QLatin1Char('0')),
                QStringLiteral("RUA ") + Sobrenomes.at(g.bounded(Sobrenomes.size())) + QStringLiteral(" DE ")
                    + Primeiros.at(g.bounded(Primeiros.size())),
                QString::number(g.bounded(3000)), QStringLiteral("BAIRRO ") + QString::number(g.bounded(200)),
                Cidades.at(g.bounded(Cidades.size())), QStringLiteral("PE"), g.bounded(2) ? QStringLiteral("F") : QStringLiteral("M"),
                i % 7 == 0 ? Nome(g) : QString(""), i % 7 == 0 ? QStringLiteral("MAE") : QString(""),
                i % 3 == 0 ? QStringLiteral("Paciente encaminhado pela unidade de saúde.") : QString(""),
                nome.section(u' ', 0, 0).toLower() + QString::number(i) + QStringLiteral("@exemplo.com.br"),
                i % 5 == 0 ? QStringLiteral("INDICACAO DE AMIGO") : QString(""), QString(""), 1, i % 10 == 9 ? 1 : 0,
                i % 20 == 0 ? foto : QString(""),
            };
            for (const QVariant& x : v)
                q.addBindValue(d.ParaBanco(x));
        }
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
    }
    t.Confirmar();
}

struct TCaso {
    QString Titulo;
    TPesquisaPaciente::TTipo Tipo;
    QStringList Textos;   // one search per text; figures are the average
};

struct TMedida {
    double Tela = 0, Pura = 0;
    double Linhas = 0;
    bool Conferido = true;
};

// The bare statement: prepared, bound, run forward-only, every value read by position.
int RodarPuro(TConexao& c, const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TErroBanco(q.lastError().text());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), c.Dialeto().ParaBanco(it.value()));
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return linhas;
}

// Each text is searched three times; the fastest of the three counts (the machine is shared).
constexpr int Vezes = 3;

TMedida Medir(TConexao& c, TF_Paciente& tela, const TCaso& caso)
{
    TMedida m;
    QElapsedTimer r;
    qint64 tela_ns = 0, pura_ns = 0;
    int linhas = 0;
    for (const QString& texto : caso.Textos) {
        tela.edt_Pesquisar->setText(texto);
        tela.CBoxTipoFiltro->setCurrentIndex(caso.Tipo == TPesquisaPaciente::TTipo::Iniciado ? 1 : 0);
        tela.CBoxStatus->setCurrentIndex(1);
        TPesquisaPaciente p;
        p.Texto = texto;
        p.Tipo = caso.Tipo;
        QVariantMap params;
        const QString sql = *TPacientes::SqlPesquisa(c.Dialeto(), p, params);
        qint64 melhorTela = std::numeric_limits<qint64>::max(), melhorPura = melhorTela;
        int puras = 0;
        for (int v = 0; v < Vezes; ++v) {
            r.start();
            tela.Listar_Pacientes();
            melhorTela = std::min(melhorTela, r.nsecsElapsed());
            r.start();
            puras = RodarPuro(c, sql, params);
            melhorPura = std::min(melhorPura, r.nsecsElapsed());
        }
        tela_ns += melhorTela;
        pura_ns += melhorPura;
        if (puras != tela.Grade->Linhas())
            m.Conferido = false;
        linhas += puras;
    }
    const int n = caso.Textos.size();
    m.Tela = Ms(tela_ns, n);
    m.Pura = Ms(pura_ns, n);
    m.Linhas = double(linhas) / n;
    return m;
}

// A prefix search written another way (same rows), through the grid and bare.
TMedida MedirVariante(TConexao& c, TF_Paciente& tela, const QString& condicao, const QStringList& textos)
{
    TMedida m;
    QElapsedTimer r;
    qint64 tela_ns = 0, pura_ns = 0;
    int linhas = 0;
    for (const QString& texto : textos) {
        TPesquisaPaciente p;
        p.Texto = texto;
        p.Tipo = TPesquisaPaciente::TTipo::Iniciado;
        QVariantMap params;
        QString sql = *TPacientes::SqlPesquisa(c.Dialeto(), p, params);
        sql = sql.left(sql.lastIndexOf(QStringLiteral(" and "))) + QStringLiteral(" and ") + condicao;
        qint64 melhorTela = std::numeric_limits<qint64>::max(), melhorPura = melhorTela;
        int puras = 0;
        for (int v = 0; v < Vezes; ++v) {
            r.start();
            tela.Grade->Limpar();
            TConsulta q(c, sql);
            q.Params(params).Executar();
            tela.Grade->Preencher(q);
            melhorTela = std::min(melhorTela, r.nsecsElapsed());
            r.start();
            puras = RodarPuro(c, sql, params);
            melhorPura = std::min(melhorPura, r.nsecsElapsed());
        }
        if (puras != tela.Grade->Linhas())
            m.Conferido = false;
        tela_ns += melhorTela;
        pura_ns += melhorPura;
        linhas += puras;
    }
    m.Tela = Ms(tela_ns, textos.size());
    m.Pura = Ms(pura_ns, textos.size());
    m.Linhas = double(linhas) / textos.size();
    return m;
}

void Linha(const QString& titulo, const TMedida& m)
{
    Saida() << QString::asprintf("    %-34s %8.0f linhas  tela %9.2f ms  pura %9.2f ms  tela/pura %5.2f%s\n",
                                 qPrintable(titulo), m.Linhas, m.Tela, m.Pura, m.Pura > 0 ? m.Tela / m.Pura : 0.0,
                                 m.Conferido ? "" : "  LINHAS DIVERGENTES");
    Saida().flush();
}

// Search texts taken from patients that exist, as a desk user would type them.
QList<TCaso> Casos(TConexao& c, int total)
{
    QRandomGenerator g(99);
    TCaso codigo{QStringLiteral("código"), TPesquisaPaciente::TTipo::Contendo, {}};
    TCaso prefixoLongo{QStringLiteral("Iniciado 'NOME SEGUNDO SOBR'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso prefixoMedio{QStringLiteral("Iniciado 'NOME SEGUNDO'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso prefixoCurto{QStringLiteral("Iniciado 'NOME'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso contendoRaro{QStringLiteral("Contendo 'SOBRENOME SOBRENOME'"), TPesquisaPaciente::TTipo::Contendo, {}};
    TCaso contendoComum{QStringLiteral("Contendo 'SOBRENOME'"), TPesquisaPaciente::TTipo::Contendo, {}};
    TConsulta q(c, QStringLiteral("Select Nome From KV_Clinica_Paciente Where Codigo = :c"));
    for (int k = 0; k < 10; ++k) {
        const int cod = 1 + int(g.bounded(total));
        q.Param(QStringLiteral("c"), cod);
        if (!q.Abrir())
            throw TErroBanco(QStringLiteral("paciente %1 não gerado").arg(cod));
        const QStringList partes = q.Texto(QStringLiteral("Nome")).split(u' ');
        const QString sobrenomes = partes.mid(partes.size() - 2).join(u' ');
        const QString segundo = partes.mid(1, partes.size() - 3).join(u' ');
        codigo.Textos << QString::number(cod);
        prefixoLongo.Textos << partes.first() + u' ' + segundo + u' ' + partes.at(partes.size() - 2).left(4);
        prefixoMedio.Textos << partes.first() + u' ' + segundo;
        prefixoCurto.Textos << partes.first();
        contendoRaro.Textos << sobrenomes;
        contendoComum.Textos << partes.last();
    }
    // The broad ones return thousands of rows: fewer repetitions.
    prefixoCurto.Textos = prefixoCurto.Textos.mid(0, 4);
    contendoComum.Textos = contendoComum.Textos.mid(0, 4);
    return {codigo, prefixoLongo, prefixoMedio, prefixoCurto, contendoRaro, contendoComum};
}

void MedirTudo(TConexao& c, TF_Paciente& tela, const QList<TCaso>& casos)
{
    for (const TCaso& caso : casos)
        Medir(c, tela, {caso.Titulo, caso.Tipo, caso.Textos.mid(0, 1)});   // warm-up
    for (const TCaso& caso : casos)
        Linha(caso.Titulo, Medir(c, tela, caso));
}

void Indice(TConexao& c, const QString& nome, const QString& sql)
{
    QElapsedTimer r;
    r.start();
    c.Executar(sql);
    Saida() << QString::asprintf("    índice %-40s %6.2f s\n", qPrintable(nome), r.elapsed() / 1000.0);
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    QElapsedTimer r;
    r.start();
    Gerar(c, total);
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("%-10s  %d pacientes; geração %.1f s\n", motor, total, r.elapsed() / 1000.0);

    QTemporaryDir pasta;
    TGerais gerais(c);
    TParametrosSQL sessao;
    sessao.FDiretorio_Executavel = pasta.path() + QLatin1Char('/');
    sessao.FCodigo_Usuario = QStringLiteral("1");
    TF_Paciente tela(TContexto{c, gerais, sessao, nullptr});
    const QList<TCaso> casos = Casos(c, total);

    Saida() << "  sem índices\n";
    MedirTudo(c, tela, casos);

    Saida() << "  com índices\n";
    const QString tabela = QStringLiteral("KV_Clinica_Paciente");
    auto comum = [&](const QString& nome, const QString& colunas) {
        Indice(c, nome, c.Dialeto().CriarIndice(QStringLiteral("KV_Principal"), tabela, nome, colunas, false));
    };
    comum(QStringLiteral("IX_KV_Clinica_Paciente_Codigo"), QStringLiteral("Codigo"));
    comum(QStringLiteral("IX_KV_Clinica_Paciente_CPF"), QStringLiteral("CPF"));
    // Engine-specific candidates for the name: what the lead would put in the dialect.
    const bool postgres = c.Config().Motor() == TMotor::PostgreSQL;
    if (!postgres) {
        comum(QStringLiteral("IX_KV_Clinica_Paciente_Nome"), QStringLiteral("Nome COLLATE NOCASE"));
    } else {
        Indice(c, QStringLiteral("IX_KV_Clinica_Paciente_Nome_Lower"),
               QStringLiteral("CREATE INDEX IX_KV_Clinica_Paciente_Nome_Lower ON KV_Clinica_Paciente (lower(Nome) text_pattern_ops)"));
    }
    c.Executar(QStringLiteral("ANALYZE"));
    MedirTudo(c, tela, casos);
    if (postgres) {
        Saida() << "  prefixo como lower(Nome) LIKE lower(:nome) (usa o índice text_pattern_ops)\n";
        for (const TCaso& caso : casos.mid(1, 3))
            Linha(caso.Titulo, MedirVariante(c, tela, QStringLiteral("lower(Nome) LIKE lower(:nome) ESCAPE '\\'"), caso.Textos));
        c.Executar(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        Saida() << "  com pg_trgm (GIN em Nome gin_trgm_ops; pede a extensão)\n";
        Indice(c, QStringLiteral("IX_KV_Clinica_Paciente_Nome_Trgm"),
               QStringLiteral("CREATE INDEX IX_KV_Clinica_Paciente_Nome_Trgm ON KV_Clinica_Paciente USING gin (Nome gin_trgm_ops)"));
        c.Executar(QStringLiteral("ANALYZE"));
        MedirTudo(c, tela, casos);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 200000, Executar);
}
