// Patient search of a large clinic, on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA
// names the server; without it only SQLite runs).
//
// The demonstration generator makes N patients (default 200,000): Brazilian names of two
// or three parts, valid CPFs, addresses; on top one in ten is made inactive and one in
// twenty gets a 6 KB photo. Then, per engine, for each kind of search:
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
#include "schema/uCatalogo.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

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

// The generator's patients (no bookings); on top, our shape: one in ten inactive, one
// in twenty with a 6 KB photo.
void Gerar(TConexao& c, const char* motor, int total)
{
    TDemonstracao::TTamanho t;
    t.Profissionais = 0;
    t.Pacientes = total;
    t.Contas = 0;
    CriarClinica(c, motor, t, QDate(2026, 12, 14));
    const QString foto = TGerais::streamToBase64(QByteArray(4500, 'x'));   // ~6 KB of text
    TTransacao tr(c);
    c.Executar(QStringLiteral("UPDATE KV_Clinica_Paciente SET Inativo = 1 WHERE Codigo % 10 = 9"));
    TConsulta(c, QStringLiteral("UPDATE KV_Clinica_Paciente SET Foto = :f WHERE Codigo % 20 = 0")).Param(QStringLiteral("f"), foto).Executar();
    tr.Confirmar();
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
            puras = ConsultaPura(c, sql, params);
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
            puras = ConsultaPura(c, sql, params);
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
    TCaso prefixoLongo{QStringLiteral("Iniciado 'NOME SOBRENOME SOBR'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso prefixoMedio{QStringLiteral("Iniciado 'NOME SOBRENOME'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso prefixoCurto{QStringLiteral("Iniciado 'NOME'"), TPesquisaPaciente::TTipo::Iniciado, {}};
    TCaso contendoRaro{QStringLiteral("Contendo 'SOBRENOME SOBRENOME'"), TPesquisaPaciente::TTipo::Contendo, {}};
    TCaso contendoComum{QStringLiteral("Contendo 'SOBRENOME'"), TPesquisaPaciente::TTipo::Contendo, {}};
    TConsulta q(c, QStringLiteral("Select Nome From KV_Clinica_Paciente Where Codigo = :c"));
    // Names of three parts (first name and two surnames; the generator also makes two).
    while (codigo.Textos.size() < 10) {
        const int cod = 1 + int(g.bounded(total));
        q.Param(QStringLiteral("c"), cod);
        if (!q.Abrir())
            throw TErroBanco(QStringLiteral("paciente %1 não gerado").arg(cod));
        const QStringList partes = q.Texto(QStringLiteral("Nome")).split(u' ');
        if (partes.size() != 3)
            continue;
        codigo.Textos << QString::number(cod);
        prefixoLongo.Textos << partes.at(0) + u' ' + partes.at(1) + u' ' + partes.at(2).left(4);
        prefixoMedio.Textos << partes.at(0) + u' ' + partes.at(1);
        prefixoCurto.Textos << partes.at(0);
        contendoRaro.Textos << partes.at(1) + u' ' + partes.at(2);
        contendoComum.Textos << partes.at(2);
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
    QElapsedTimer r;
    r.start();
    Gerar(c, motor, total);
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("%-10s  %d pacientes; geração %.1f s\n", motor, total, r.elapsed() / 1000.0);

    QTemporaryDir pasta;
    TGerais gerais(c);
    TParametrosSQL sessao;
    sessao.FDiretorio_Executavel = pasta.path() + QLatin1Char('/');
    sessao.FCodigo_Usuario = QStringLiteral("1");
    TF_Paciente tela(TContexto{c, gerais, sessao, nullptr});
    const QList<TCaso> casos = Casos(c, total);

    // The catalogue made its indexes with the tables: first without them.
    for (const TTabelaCatalogo& tabela : CatalogoPrincipal())
        if (tabela.Nome == u"KV_Clinica_Paciente")
            for (const TIndiceCatalogo& i : tabela.Indices)
                c.Executar(QStringLiteral("DROP INDEX ") + i.Nome);
    c.Executar(QStringLiteral("ANALYZE"));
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
