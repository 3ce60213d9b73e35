/*
 * Fills an empty clinic database with a generated demonstration clinic inside one locked
 * transaction and returns the sign-in details of the users it creates. TImpl bundles the
 * connection, a generator seeded from FSemente and the size settings, and provides the random
 * helpers and the batched multi-row insert that every step uses. Criar works top-down: catalogues,
 * profiles, registers and users, then patients and suppliers, then t.Dias days of bookings whose
 * indexes feed prescriptions, triage answers, register takings and dental charts, then accounts.
 * Each step looks up the Ordem values an earlier step created, so the steps cannot be reordered
 * freely.
 */
#include "uDemonstracao.h"
#include "uDemonstracaoTextos.h"

#include "app/uSenha.h"
#include "consultation/uOdontograma.h"
#include "consultation/uOdontogramas.h"
#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uMoeda.h"
#include "platform/db/uTransacao.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>

namespace {

using namespace DemonstracaoTextos;

// Element count of a built-in array as int, so the text tables and the local arrays can be indexed
// and looped without size_t casts.
template <typename T, std::size_t N>
constexpr int Tam(const T (&)[N])
{
    return int(N);
}

// Plain text as RTF the editors read (code page 1252; Portuguese letters are Latin-1).
QByteArray Rtf(const QString& texto)
{
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            r += '\\', r += char(u);
        else if (u < 128)
            r += char(u);
        else if (u < 256)
            r += QByteArray("\\'") + QByteArray::number(u, 16);
        else
            r += QByteArray("\\u") + QByteArray::number(short(u)) + '?';
    }
    // The text ends as one paragraph and closes the group the header opened.
    r += "\\par}";
    return r;
}

// Builds an 11-digit string: the nine low decimal digits of base, most significant first, then two
// check digits, each the weighted sum of all digits before it (weights k+1 down to 2) times 10
// modulo 11, with 10 becoming 0. E.g. base 123456789: sum 210 gives 0, then sum 255 gives 9, so
// "12345678909".
QString Cpf(quint32 base)
{
    int d[11];
    // Digits above the ninth are dropped, so only a base below 1000000000 is kept whole.
    for (int i = 8; i >= 0; --i) {
        d[i] = int(base % 10);
        base /= 10;
    }
    for (int k = 9; k <= 10; ++k) {
        int soma = 0;
        for (int i = 0; i < k; ++i)
            soma += d[i] * (k + 1 - i);
        const int resto = soma * 10 % 11;
        d[k] = resto == 10 ? 0 : resto;
    }
    QString s;
    for (int v : d)
        s += QChar(u'0' + v);
    return s;
}

QString SenhaAleatoria()
{
    // The bound uses sizeof minus one so the terminating null is never picked; the system
    // generator is used, so passwords do not follow the seed.
    static const char letras[] = "abcdefghjkmnpqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 10; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(quint32(sizeof letras - 1))]);
    return s;
}

// A date at whole hours and minutes, seconds zero.
QDateTime Em(const QDate& d, int hora, int minuto = 0) { return QDateTime(d, QTime(hora, minuto)); }

} // namespace

// Working state of one Criar call: the connection, a generator seeded from the constructor's seed
// (the same seed and date give the same data, passwords apart), the reference day and the sizes.
struct TDemonstracao::TImpl {
    TConexao& C;
    QRandomGenerator G;
    QDate Hoje;
    TTamanho T;

    // Uniform in 0 to n-1; Chance(p) is true when a draw from 100 is below p, i.e. p per cent of
    // the time.
    int N(int n) { return int(G.bounded(quint32(n))); }
    bool Chance(int porCento) { return N(100) < porCento; }
    template <typename A>
    QString Um(const A& lista)
    {
        // Picks a uniform entry of a char array and decodes it as UTF-8.
        return QString::fromUtf8(lista[N(Tam(lista))]);
    }
    // A whole amount from minimo to maximo inclusive, multiplied by 10000 for TMoeda::DeBruto;
    // e.g. Valor(60, 120) can give any of 61 amounts.
    TMoeda Valor(int minimo, int maximo) { return TMoeda::DeBruto(qint64(minimo + N(maximo - minimo + 1)) * 10000); }

    // Rows in batches of one prepared multi-row INSERT.
    void Inserir(const QString& tabela, const QStringList& colunas, const QList<QVariantList>& linhas)
    {
        // Nothing is done, and no transaction opened, for an empty list.
        if (linhas.isEmpty())
            return;
        const int k = int(colunas.size());
        // Rows per statement, so one statement binds about 2000 values: 23 columns give 86 rows
        // and 1978 placeholders; a table wider than 2000 columns still gets one row.
        const int lote = std::max(1, 2000 / k);
        const QString tupla = QLatin1Char('(') + QStringList(k, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        const QString cabeca = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(tabela, colunas.join(QLatin1Char(',')));
        TTransacao t(C);
        QSqlQuery q(C.Db());
        qsizetype preparado = 0;
        for (qsizetype base = 0; base < linhas.size(); base += lote) {
            const qsizetype n = std::min<qsizetype>(lote, linhas.size() - base);
            // The statement is prepared again only when the batch size changes, i.e. for the first
            // batch and a shorter last one; e.g. 200 rows of 23 columns run as 86, 86 (same
            // prepared text) and 28.
            if (n != preparado) {
                QStringList tuplas(n, tupla);
                if (!q.prepare(cabeca + tuplas.join(QLatin1Char(','))))
                    throw TErroBanco(q.lastError().text());
                preparado = n;
            }
            for (qsizetype i = base; i < base + n; ++i) {
                const QVariantList& l = linhas[i];
                // Each row must have exactly one value per column, or placeholders and bound
                // values would not line up.
                if (l.size() != k)
                    throw TErroBanco(QStringLiteral("Linha de demonstração inválida em %1.").arg(tabela));
                // Values are bound in column order after the dialect's ParaBanco conversion.
                for (const QVariant& v : l)
                    q.addBindValue(C.Dialeto().ParaBanco(v));
            }
            // A failing batch throws, so t is never confirmed.
            if (!q.exec())
                throw TErroBanco(q.lastError().text());
        }
        t.Confirmar();
    }

    // Ordem of the rows after `depois`, in insertion order.
    QList<int> Ordens(const QString& tabela, int depois)
    {
        QList<int> r;
        QSqlQuery q(C.Db());
        // Forward-only, since the rows are read once, in order.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT Ordem FROM %1 WHERE Ordem > %2 ORDER BY Ordem").arg(tabela).arg(depois)))
            throw TErroBanco(q.lastError().text());
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    int Maximo(const QString& tabela, const QString& coluna = QStringLiteral("Ordem"))
    {
        QSqlQuery q(C.Db());
        // COALESCE makes an empty table report 0, so codes derived from it start at 1.
        if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(coluna, tabela)) || !q.next())
            throw TErroBanco(q.lastError().text());
        return q.value(0).toInt();
    }
    QList<int> InserirComOrdens(const QString& tabela, const QStringList& colunas, const QList<QVariantList>& linhas)
    {
        // Takes the highest Ordem before inserting and reads back every Ordem above it afterwards;
        // callers index the result by the position of each row in linhas, e.g. unidades[0] for the
        // first unit inserted.
        const int antes = Maximo(tabela);
        Inserir(tabela, colunas, linhas);
        return Ordens(tabela, antes);
    }

    QString NomePessoa(bool feminino)
    {
        // A first name, a 40 per cent chance of a middle surname, then one final surname in every
        // case.
        QString n = feminino ? Um(NomesFemininos) : Um(NomesMasculinos);
        if (Chance(40))
            n += QLatin1Char(' ') + Um(Sobrenomes);
        n += QLatin1Char(' ') + Um(Sobrenomes);
        return n;
    }
    QString Fone(bool celular)
    {
        // Area code 11 to 98; a mobile gets a 9 and a four-digit prefix from 8000 to 9999, a
        // landline one from 3000 to 3699; the last part is zero-padded to four digits, e.g. "(47)
        // 98123-0456".
        return QStringLiteral("(%1) %2%3-%4")
            .arg(11 + N(88))
            .arg(celular ? QStringLiteral("9") : QString())
            .arg(celular ? 8000 + N(2000) : 3000 + N(700))
            .arg(N(10000), 4, 10, QLatin1Char('0'));
    }
};

// Only stores its arguments; nothing is read or written until Criar.
TDemonstracao::TDemonstracao(TConexao& conexao, quint32 semente, const QDate& hoje)
    : FConexao(conexao), FSemente(semente), FHoje(hoje)
{
}

bool TDemonstracao::BancoVazio(TConexao& conexao)
{
    // A query that returns no row counts as 0.
    auto contar = [&](const QString& sql) {
        TConsulta q(conexao, sql);
        return q.Abrir() ? q.Inteiro(QStringLiteral("N")) : 0;
    };
    // Empty means at most one user and no patient or consultation, so a database holding only its
    // first user still qualifies.
    return contar(QStringLiteral("SELECT COUNT(*) N FROM KV_Clinica_Usuario")) <= 1
        && !TConsulta(conexao, QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente LIMIT 1")).Abrir()
        && !TConsulta(conexao, QStringLiteral("SELECT Ordem FROM KV_Clinica_Consulta LIMIT 1")).Abrir();
}

QList<TDemonstracao::TAcesso> TDemonstracao::Criar(const TTamanho& t, const TProgresso& progresso)
{
    // Every random choice below comes from x in the order the steps run, so adding or moving a
    // draw changes the clinic generated for a given seed.
    TImpl x{FConexao, QRandomGenerator(FSemente), FHoje, t};
    // A null progress callback is allowed.
    auto passo = [&](int pct, const QString& texto) {
        if (progresso)
            progresso(pct, texto);
    };
    // Bookings cover t.Dias + 1 days, from inicio through FHoje inclusive.
    const QDate inicio = FHoje.addDays(-t.Dias);
    // All or nothing: a clinic half made would no longer count as empty and never be
    // offered again. The lock keeps two workstations from filling it together.
    TTransacao tudo(FConexao);
    tudo.Travar(QStringLiteral("demonstracao"));
    // Checked after taking the lock, so a workstation that waited for another sees its rows and is
    // refused instead of filling the clinic a second time.
    if (!BancoVazio(FConexao))
        throw TErroBanco(QStringLiteral("O banco já tem dados: a clínica de demonstração só é criada em um banco vazio."));

    // --- units, specialties, forms, catalogues --------------------------------------
    passo(0, QStringLiteral("Unidades e especialidades"));
    static const char* const nomesUnidade[] = {"Unidade Centro", "Unidade Jardim", "Unidade Norte", "Unidade Sul",
                                               "Unidade Leste"};
    static const char* const cores[] = {"clAqua", "clLime", "clYellow", "clFuchsia", "clSilver"};
    QList<QVariantList> linhas;
    // Names and colours repeat every five units, so a sixth unit is another "Unidade Centro".
    for (int i = 0; i < t.Unidades; ++i)
        linhas << QVariantList{QString::fromUtf8(nomesUnidade[i % 5]), x.Fone(false), QString::fromLatin1(cores[i % 5])};
    const QList<int> unidades = x.InserirComOrdens(QStringLiteral("KV_Unidades_Atendimento"),
                                                   {QStringLiteral("Nome"), QStringLiteral("Fone"), QStringLiteral("Cor")}, linhas);

    // Pre-consultation forms: one for medical specialties, one for dentistry.
    const QList<int> formularios =
        x.InserirComOrdens(QStringLiteral("KV_Clinica_Cadastro_PreConsulta"), {QStringLiteral("Nome")},
                           {{QStringLiteral("Triagem")}, {QStringLiteral("Triagem Odontológica")}});
    static const char* const camposTriagem[] = {"Pressão Arterial", "Peso (kg)", "Altura (cm)", "Temperatura", "Saturação"};
    static const char* const camposDental[] = {"Sangramento gengival", "Sensibilidade", "Última visita"};
    linhas.clear();
    // Posicao starts at 1 in each form; Carregar orders the fields by it.
    for (int i = 0; i < Tam(camposTriagem); ++i)
        linhas << QVariantList{formularios[0], i + 1, QString::fromUtf8(camposTriagem[i])};
    for (int i = 0; i < Tam(camposDental); ++i)
        linhas << QVariantList{formularios[1], i + 1, QString::fromUtf8(camposDental[i])};
    x.Inserir(QStringLiteral("KV_Clinica_Cadastro_PreConsulta_Campos"),
              {QStringLiteral("Ordem_Cadastro_PreConsulta"), QStringLiteral("Posicao"), QStringLiteral("Nome")}, linhas);

    // Catalogue entries are dated 30 days before the first booking day, at 08:00.
    const QDateTime cadastro = Em(inicio.addDays(-30), 8);
    // Codigo values continue from the highest one already present; every coded table below follows
    // the same pattern.
    const int codigoEspecialidade = x.Maximo(QStringLiteral("KV_Clinica_Especialidade"), QStringLiteral("Codigo"));
    linhas.clear();
    QList<bool> dentista;
    for (int i = 0; i < t.Especialidades; ++i) {
        // The last specialty is the dental one, taken from Especialidades[7], while the others
        // cycle through the first seven entries; e.g. 4 specialties use entries 0, 1, 2 and 7.
        // dentista keeps the flag in the same order for the professionals below.
        const bool dental = i == t.Especialidades - 1;
        const TEspecialidade& e = dental ? Especialidades[7] : Especialidades[i % 7];
        dentista << dental;
        linhas << QVariantList{cadastro, codigoEspecialidade + i + 1, QString::fromUtf8(e.Nome), dental ? formularios[1] : formularios[0],
                               dental};
    }
    const QList<int> especialidades = x.InserirComOrdens(
        QStringLiteral("KV_Clinica_Especialidade"),
        {QStringLiteral("Data_Cadastro"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Ordem_CadatroPreConsulta"),
         QStringLiteral("Dentista")},
        linhas);

    // Inserts a coded catalogue and returns its new Ordem values in the order of nomes; with
    // comValor each entry also gets a value from 60 to 120, payment methods shown and not
    // obligatory.
    auto catalogo = [&](const QString& tabela, const QStringList& nomes, bool comValor) {
        const int base = x.Maximo(tabela, QStringLiteral("Codigo"));
        QList<QVariantList> l;
        for (int i = 0; i < nomes.size(); ++i) {
            QVariantList v{cadastro, base + i + 1, nomes[i]};
            if (comValor)
                v << QVariant::fromValue(x.Valor(60, 120)) << true << false;
            l << v;
        }
        QStringList colunas{QStringLiteral("Data_Cadastro"), QStringLiteral("Codigo"), QStringLiteral("Nome")};
        if (comValor)
            colunas << QStringLiteral("Valor_Convenio") << QStringLiteral("Exibir_Forma_Recebimento")
                    << QStringLiteral("Obrigar_Forma_Recebimento");
        return x.InserirComOrdens(tabela, colunas, l);
    };
    // Index 0 is Particular: bookings with convenio 0 are the ones that pay the professional's
    // price.
    const QList<int> convenios = catalogo(QStringLiteral("KV_Convenios"),
                                          {QStringLiteral("Particular"), QStringLiteral("Unimed"), QStringLiteral("Bradesco Saúde"),
                                           QStringLiteral("SulAmérica"), QStringLiteral("Amil"), QStringLiteral("Hapvida")},
                                          true);
    // The last entry, Convênio, is the method given to insured bookings; indexes 0 and 3 count as
    // cash in the takings.
    const QList<int> formas = catalogo(QStringLiteral("KV_Formas_Recebimento"),
                                       {QStringLiteral("Dinheiro"), QStringLiteral("Cartão de Débito"),
                                        QStringLiteral("Cartão de Crédito"), QStringLiteral("PIX"), QStringLiteral("Convênio")},
                                       false);
    // The first two categories go to receivables, the rest to payables.
    const QList<int> categorias = catalogo(QStringLiteral("KV_Contas_Categorias"),
                                           {QStringLiteral("Consultas"), QStringLiteral("Procedimentos"), QStringLiteral("Aluguel"),
                                            QStringLiteral("Energia Elétrica"), QStringLiteral("Material Médico"),
                                            QStringLiteral("Salários"), QStringLiteral("Impostos"), QStringLiteral("Manutenção")},
                                           false);
    x.Inserir(QStringLiteral("KV_Bancos"), {QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Data_Cadastro")},
              {{x.Maximo(QStringLiteral("KV_Bancos"), QStringLiteral("Codigo")) + 1, QStringLiteral("Banco do Brasil"), cadastro}});
    // The scanning screen's document types live in the image catalogue.
    const QString tiposDigitalizacao = QStringLiteral("KV_Imagens.KV_Clinica_Tipo_Digitalizacao");
    const int codigoTipo = x.Maximo(tiposDigitalizacao, QStringLiteral("Codigo"));
    linhas.clear();
    // Codes count up with the rows added so far, one past the previous highest code.
    for (const char* nome : {"Exame laboratorial", "Exame de imagem", "Radiografia odontológica", "Documento pessoal",
                             "Carteirinha do convênio", "Termo de consentimento"})
        linhas << QVariantList{cadastro, codigoTipo + int(linhas.size()) + 1, QString::fromUtf8(nome)};
    x.Inserir(tiposDigitalizacao, {QStringLiteral("Data_Cadastro"), QStringLiteral("Codigo"), QStringLiteral("Nome")}, linhas);

    // --- profiles and users ------------------------------------------------------------
    passo(5, QStringLiteral("Perfis e usuários"));
    struct TPerfil {
        const char* Nome;
        // Administrador, CadastraUsuario, CadastraPaciente, CadastroBasico, ParametrosTela, PreConsulta,
        // Consulta, Atendimento, ExibirTelaChamado, DigitalizaFichaCliente, Edita_Pagamento
        int Direitos[11];
    };
    // Each profile's eleven flags follow the order of the right columns given to InserirComOrdens
    // below.
    static const TPerfil perfis[] = {
        {"Administração", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Recepção", {0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"Profissional", {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"Enfermagem", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"Financeiro", {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    const int codigoPerfil = x.Maximo(QStringLiteral("KV_Clinica_Perfil_Usuario"), QStringLiteral("Codigo"));
    linhas.clear();
    for (int i = 0; i < Tam(perfis); ++i) {
        QVariantList v{codigoPerfil + i + 1, QString::fromUtf8(perfis[i].Nome), cadastro};
        for (int d : perfis[i].Direitos)
            v << d;
        linhas << v;
    }
    const QList<int> ordensPerfil = x.InserirComOrdens(
        QStringLiteral("KV_Clinica_Perfil_Usuario"),
        {QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Data_Cadastro"), QStringLiteral("Administrador"),
         QStringLiteral("CadastraUsuario"), QStringLiteral("CadastraPaciente"), QStringLiteral("CadastroBasico"),
         QStringLiteral("ParametrosTela"), QStringLiteral("PreConsulta"), QStringLiteral("Consulta"),
         QStringLiteral("Atendimento"), QStringLiteral("ExibirTelaChamado"), QStringLiteral("DigitalizaFichaCliente"),
         QStringLiteral("Edita_Pagamento")},
        linhas);

    // Registers: one at each unit's reception, closed every evening into the safe of the first unit.
    const int codigoCaixa = x.Maximo(QStringLiteral("KV_Caixas"), QStringLiteral("Codigo"));
    // The safe is inserted first and alone because the reception registers need its Ordem as their
    // closing target.
    const QList<int> cofre = x.InserirComOrdens(
        QStringLiteral("KV_Caixas"), {QStringLiteral("Ordem_Filial"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Data_Cadastro")},
        {{unidades[0], codigoCaixa + 1, QStringLiteral("Cofre"), cadastro}});
    linhas.clear();
    // mid(8) drops the eight characters of "Unidade ", so "Unidade Norte" gives "Recepção Norte";
    // the safe takes codigoCaixa + 1 and reception i takes codigoCaixa + 2 + i.
    for (int i = 0; i < t.Unidades; ++i)
        linhas << QVariantList{unidades[i], codigoCaixa + 2 + i, QStringLiteral("Recepção ") + QString::fromUtf8(nomesUnidade[i % 5]).mid(8),
                               cadastro, cofre[0]};
    const QList<int> caixas = x.InserirComOrdens(
        QStringLiteral("KV_Caixas"),
        {QStringLiteral("Ordem_Filial"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Data_Cadastro"),
         QStringLiteral("Ordem_Caixa_Fechamento")},
        linhas);

    // Sign-in users get random passwords (shown once); other professionals cannot sign in
    // and share a hash of a password nobody knows.
    QList<TAcesso> acessos;
    // Hashed from 20 random characters that are then discarded.
    const QString hashSemUso = TSenhaUsuario::Gerar(SenhaAleatoria() + SenhaAleatoria());
    // At least 1, so the codes handed out below start at 2 or above.
    const int codigoUsuario = std::max(x.Maximo(QStringLiteral("KV_Clinica_Usuario"), QStringLiteral("Codigo")), 1);
    QStringList colunasUsuario{QStringLiteral("Data_Cadastro"), QStringLiteral("Codigo"), QStringLiteral("Apelido"), QStringLiteral("Nome"),
                               QStringLiteral("Usar_Sistema"), QStringLiteral("Ordem_Especialidade"), QStringLiteral("Ordem_Perfil_Usuario"),
                               QStringLiteral("Senha"), QStringLiteral("Avisar_T_Normais_Dia"), QStringLiteral("Avisar_T_Retornos_Dia"),
                               QStringLiteral("CRM"), QStringLiteral("Ordem_Unidade_Atendimento"), QStringLiteral("Tipo"),
                               QStringLiteral("Ordem_Caixa"), QStringLiteral("Valor_Consulta")};
    linhas.clear();
    struct TEquipe {
        int Perfil;
        int Tipo;
        bool Feminino;
    };
    // Staff take the Administração, Recepção, Enfermagem and Financeiro profiles in that order,
    // which fixes usuarios[0] to usuarios[3] used later; only the reception (Tipo 1) is tied to
    // the first unit's register.
    static const TEquipe equipe[] = {{0, 0, false}, {1, 1, true}, {3, 0, true}, {4, 0, false}};
    int codigo = codigoUsuario;
    for (const TEquipe& e : equipe) {
        const QString nome = x.NomePessoa(e.Feminino);
        const QString senha = SenhaAleatoria();
        acessos << TAcesso{QString::fromUtf8(perfis[e.Perfil].Nome), ++codigo, nome, senha};
        // The nickname is the first word of the name; staff have no specialty (-1), work at the
        // first unit, and the password column holds only the hash.
        linhas << QVariantList{cadastro, codigo, nome.section(QLatin1Char(' '), 0, 0), nome, true, -1, ordensPerfil[e.Perfil],
                               TSenhaUsuario::Gerar(senha), QVariant(), QVariant(), QVariant(), unidades[0], QString::number(e.Tipo),
                               e.Tipo == 1 ? caixas[0] : -1, QVariant()};
    }
    struct TProf {
        int Ordem = 0;
        int Unidade = 0;
        int Especialidade = 0;
        bool Dentista = false;
        TMoeda Valor;
    };
    // The per-professional daily load when the list has an entry for that index, else the common
    // ConsultasDia.
    auto porDia = [&t](int profissional) {
        return profissional < t.ConsultasDiaProfissional.size() ? t.ConsultasDiaProfissional[profissional] : t.ConsultasDia;
    };
    QList<TProf> profs;
    // Professional i takes specialty i % t.Especialidades, so the professional at this index is
    // the first one given the dental specialty.
    const int primeiroDentista = int(dentista.indexOf(true));   // professionals take the specialties in turn
    for (int i = 0; i < t.Profissionais; ++i) {
        TProf p;
        const int e = i % t.Especialidades;
        p.Especialidade = especialidades[e];
        p.Dentista = dentista[e];
        p.Unidade = unidades[i % t.Unidades];
        // Ten times a whole amount drawn from 15 to 40.
        p.Valor = x.Valor(15, 40) * qint64(10);
        const bool feminino = x.Chance(50);
        const QString nome = x.NomePessoa(feminino);
        const QString apelido = (feminino ? QStringLiteral("Dra. ") : QStringLiteral("Dr. ")) + nome.section(QLatin1Char(' '), 0, 0);
        // The first professional signs in, and the first dentist, to show the dental chart.
        const bool entra = i == 0 || i == primeiroDentista;
        const QString senha = entra ? SenhaAleatoria() : QString();
        ++codigo;
        if (entra)
            acessos << TAcesso{QString::fromUtf8(perfis[2].Nome), codigo, nome, senha,
                               p.Dentista ? QString::fromUtf8(Especialidades[7].Nome) : QString()};
        // Values follow colunasUsuario; the daily warning limits are the professional's load plus
        // 4 for normal bookings and 4 for returns.
        linhas << QVariantList{cadastro,
                               codigo,
                               apelido.left(20),
                               nome,
                               entra,
                               p.Especialidade,
                               ordensPerfil[2],
                               entra ? TSenhaUsuario::Gerar(senha) : hashSemUso,
                               porDia(i) + 4,
                               4,
                               // The council (CRM or CRO) is printed from the specialty.
                               QStringLiteral("%1-%2").arg(10000 + x.N(90000))
                                   .arg(QString::fromLatin1(Cidades[i % Tam(Cidades)].Estado)),
                               p.Unidade,
                               QStringLiteral("2"),
                               -1,
                               QVariant::fromValue(p.Valor)};
        profs << p;
    }
    // Staff rows were added first, so the first four Ordem values are the staff and the
    // professionals follow in their order.
    const QList<int> usuarios = x.InserirComOrdens(QStringLiteral("KV_Clinica_Usuario"), colunasUsuario, linhas);
    const int recepcao = usuarios[1];
    const int enfermagem = usuarios[2];
    // Tam(equipe) skips the four staff rows.
    for (int i = 0; i < profs.size(); ++i)
        profs[i].Ordem = usuarios[Tam(equipe) + i];

    // Working hours: weekdays at the professional's unit, mornings or afternoons or both.
    linhas.clear();
    // Weekdays as the users screen writes them ("2-Segunda"): the agenda reads the digit.
    static const char* const dias[] = {"2-Segunda", "3-Terça", "4-Quarta", "5-Quinta", "6-Sexta"};
    for (int i = 0; i < profs.size(); ++i)
        for (int d = 0; d < 5; ++d) {
            // turno 0 is 08:00 to 12:00, 1 is 08:00 to 18:00, 2 is 13:00 to 18:00; e.g.
            // professional 1 on Tuesday (d = 1) gets 2, an afternoon. The booking loop repeats
            // this formula to start each day's slots at 08:00 or 13:00.
            const int turno = (i + d) % 3;
            linhas << QVariantList{profs[i].Ordem, QString::fromUtf8(dias[d]), turno == 2 ? QStringLiteral("13:00:00") : QStringLiteral("08:00:00"),
                                   turno == 0 ? QStringLiteral("12:00:00") : QStringLiteral("18:00:00"), profs[i].Unidade};
        }
    x.Inserir(QStringLiteral("KV_Clinica_Usuario_Horarios"),
              {QStringLiteral("Ordem_Usuario"), QStringLiteral("Dia_Semana"), QStringLiteral("HoraChegada"), QStringLiteral("HoraSaida"),
               QStringLiteral("Ordem_Unidade_Atendimento")},
              linhas);
    // Register rights: the reception works its unit's register.
    x.Inserir(QStringLiteral("KV_Usuario_Caixas"),
              {QStringLiteral("Ordem_Usuario"), QStringLiteral("Ordem_Caixa"), QStringLiteral("Visualizar"), QStringLiteral("Movimentar"),
               QStringLiteral("Pagar"), QStringLiteral("Receber"), QStringLiteral("Transferir"), QStringLiteral("Fechar")},
              {{recepcao, caixas[0], 1, 1, 1, 1, 1, 1}, {usuarios[0], caixas[0], 1, 1, 1, 1, 1, 1},
               {usuarios[3], caixas[0], 1, 1, 1, 1, 1, 1}, {usuarios[3], cofre[0], 1, 1, 1, 1, 1, 1}});

    // Predefined texts.
    const QList<int> tipos = x.InserirComOrdens(QStringLiteral("KV_Clinica_Texto_Pre_Definido_Tipo"), {QStringLiteral("Nome")},
                                                {{QStringLiteral("Receita")}, {QStringLiteral("Atestado")}, {QStringLiteral("Orientação")}});
    linhas.clear();
    // Each recipe is a public text of the first type with no professional or specialty; its title
    // is the recipe's first two words.
    for (int i = 0; i < Tam(Receitas); ++i)
        linhas << QVariantList{tipos[0], QVariant(), QVariant(), Em(inicio, 9), usuarios[0],
                               QString::fromUtf8(Receitas[i]).section(QLatin1Char(' '), 0, 1), QString::fromLatin1(Rtf(QString::fromUtf8(Receitas[i]))), true};
    linhas << QVariantList{tipos[1], QVariant(), QVariant(), Em(inicio, 9), usuarios[0], QStringLiteral("Atestado de comparecimento"),
                           QString::fromLatin1(Rtf(QStringLiteral("Atesto que o(a) paciente compareceu a esta clínica nesta data para consulta."))),
                           true};
    linhas << QVariantList{tipos[1], QVariant(), QVariant(), Em(inicio, 9), usuarios[0], QStringLiteral("Afastamento"),
                           QString::fromLatin1(Rtf(QStringLiteral("Atesto, para os devidos fins, que o(a) paciente necessita de afastamento de suas atividades por ___ dias."))),
                           true};
    // Every fourth professional (0, 4, 8 and so on) also gets a private orientation text of their
    // own.
    for (int i = 0; i < profs.size(); i += 4)
        linhas << QVariantList{tipos[2], profs[i].Ordem, profs[i].Especialidade, Em(inicio, 10), profs[i].Ordem,
                               QStringLiteral("Orientações gerais"),
                               QString::fromLatin1(Rtf(QStringLiteral("Manter alimentação equilibrada, hidratação e atividade física regular."))),
                               false};
    x.Inserir(QStringLiteral("KV_Clinica_Texto_Pre_Definido"),
              {QStringLiteral("Ordem_Tipo"), QStringLiteral("Ordem_Profissional"), QStringLiteral("Ordem_Especialidade"),
               QStringLiteral("Data_Alteracao"), QStringLiteral("Ordem_Usuario_Alteracao"), QStringLiteral("Titulo"), QStringLiteral("Texto"),
               QStringLiteral("Publica")},
              linhas);

    // --- patients and suppliers ----------------------------------------------------------
    passo(10, QStringLiteral("Pacientes"));
    const int codigoPaciente = x.Maximo(QStringLiteral("KV_Clinica_Paciente"), QStringLiteral("Codigo"));
    // Base from 100000000 to 399999999; the offset below adds at most 599999999, so every base
    // stays under 1000000000 and keeps nine digits for Cpf.
    const quint32 cpfBase = 100000000 + x.G.bounded(300000000u);
    const QRegularExpression foraDoEmail(QStringLiteral("[^a-z0-9.@]"));
    linhas.clear();
    for (int i = 0; i < t.Pacientes; ++i) {
        const bool feminino = x.Chance(55);
        const TCidade& cid = Cidades[x.N(Tam(Cidades))];
        // Ages range from one year to about 86 years before FHoje.
        const QDate nascimento = FHoje.addDays(-(365 + x.N(85 * 365)));
        const QString nome = x.NomePessoa(feminino);
        // Patients under 18 × 365 days old get an upper-case guardian name and the relationship
        // "Mãe".
        const bool menor = nascimento.daysTo(FHoje) < 18 * 365;
        const QString email = nome.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral(".%1@exemplo.com.br").arg(i + 1);
        linhas << QVariantList{Em(inicio.addDays(x.N(t.Dias + 1)), 8).addSecs(60 * x.N(600)),
                               recepcao,
                               codigoPaciente + i + 1,
                               Cpf(cpfBase + quint32(quint64(i) * 104729u % 600000000u)),
                               nome.toUpper(),
                               QDateTime(nascimento, QTime(0, 0)),
                               x.Fone(false),
                               x.Fone(true),
                               QStringLiteral("%1-%2").arg(cid.Cep + x.N(999)).arg(x.N(1000), 3, 10, QLatin1Char('0')),
                               x.Um(Logradouros),
                               QString::number(1 + x.N(2500)),
                               x.Um(Bairros),
                               QString::fromUtf8(cid.Nome),
                               QString::fromLatin1(cid.Estado),
                               feminino ? QStringLiteral("F") : QStringLiteral("M"),
                               menor ? x.NomePessoa(x.Chance(70)).toUpper() : QString(),
                               menor ? QStringLiteral("Mãe") : QString(),
                               email.normalized(QString::NormalizationForm_D).remove(foraDoEmail)};
    }
    const QList<int> pacientes = x.InserirComOrdens(
        QStringLiteral("KV_Clinica_Paciente"),
        {QStringLiteral("Data_Cadastro"), QStringLiteral("Ordem_Usuario"), QStringLiteral("Codigo"), QStringLiteral("CPF"), QStringLiteral("Nome"),
         QStringLiteral("Data_Nascimento"), QStringLiteral("Fone"), QStringLiteral("Whatsapp"), QStringLiteral("Cep"), QStringLiteral("Endereco"),
         QStringLiteral("Numero"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Sexo"),
         QStringLiteral("Responsavel"), QStringLiteral("Parentesco"), QStringLiteral("Email")},
        linhas);

    static const char* const fornecedores[] = {"Distribuidora MedSul", "Dental Center Materiais", "Imobiliária Horizonte",
                                               "Companhia de Energia", "Laboratório Vida", "Papelaria Central",
                                               "Limpeza Total Serviços", "TecnoMed Manutenção"};
    const int codigoFornecedor = x.Maximo(QStringLiteral("KV_Clinica_Fornecedor"), QStringLiteral("Codigo"));
    linhas.clear();
    for (int i = 0; i < t.Fornecedores; ++i) {
        const TCidade& cid = Cidades[x.N(Tam(Cidades))];
        // Names cycle through the list and each repeat gets a number; with eight names, supplier 8
        // is "Distribuidora MedSul 2".
        QString nome = QString::fromUtf8(fornecedores[i % Tam(fornecedores)]);
        if (i >= Tam(fornecedores))
            nome += QStringLiteral(" %1").arg(i / Tam(fornecedores) + 1);
        linhas << QVariantList{cadastro, usuarios[0], codigoFornecedor + i + 1, nome + QStringLiteral(" Ltda"), nome, QStringLiteral("J"),
                               QStringLiteral("%10001%2").arg(10000000 + x.N(89999999)).arg(10 + x.N(90)), x.Fone(false),
                               x.Um(Logradouros), QString::number(1 + x.N(2000)), x.Um(Bairros), QString::fromUtf8(cid.Nome),
                               QString::fromLatin1(cid.Estado)};
    }
    const QList<int> fornecedoresOrdem = x.InserirComOrdens(
        QStringLiteral("KV_Clinica_Fornecedor"),
        {QStringLiteral("Data_Cadastro"), QStringLiteral("Ordem_Usuario"), QStringLiteral("Codigo"), QStringLiteral("Nome"),
         QStringLiteral("Fantasia"), QStringLiteral("Pessoa"), QStringLiteral("CPF_CNPJ"), QStringLiteral("Fone"), QStringLiteral("Endereco"),
         QStringLiteral("Numero"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Estado")},
        linhas);

    // --- bookings ------------------------------------------------------------------------------
    passo(20, QStringLiteral("Agenda do último ano"));
    struct TDiaCaixa {
        TMoeda Dinheiro, Debito, Credito;
        int Entradas = 0;
    };
    // The key is day index × 16 + unit index, e.g. day 3 at the second unit is 49.
    QHash<qint64, TDiaCaixa> movimentos;   // (day, unit index) -> the day's takings
    QList<QVariantList> consultas;
    QList<int> prescrever;                  // index among the bookings of those with a prescription
    QList<int> comTriagem;                  // index among the bookings of those with a filled form
    QList<int> profissionalDe;
    QList<int> ordensConsulta;
    struct TConsultaDental {
        int Indice, Paciente, Profissional;
        QDateTime Fim;
    };
    QList<TConsultaDental> dentais;         // finished by a dentist, for their charts
    int numConsultas = 0;
    const QStringList colunasConsulta{
        QStringLiteral("Data_Cadastro"), QStringLiteral("Data_Agendado"), QStringLiteral("Hora_Chagada"), QStringLiteral("Hora_Inicio"),
        QStringLiteral("Hora_Fim"), QStringLiteral("Ordem_Atendente"), QStringLiteral("Ordem_Paciente"), QStringLiteral("Ordem_Profissional"),
        QStringLiteral("Queixas_Paciente"), QStringLiteral("Conduta_Medica"), QStringLiteral("Ordem_PreConsulta"),
        QStringLiteral("PreConsulta_Obrigatoria"), QStringLiteral("PreConsulta_Realizada"), QStringLiteral("Retorno"),
        QStringLiteral("Prioridade"), QStringLiteral("Posicao"), QStringLiteral("Cancelado"), QStringLiteral("Data_Hora_Cancelado"),
        QStringLiteral("Ordem_Usuario_Cancelou"), QStringLiteral("Motivo_Cancelamento"), QStringLiteral("Ordem_Convenio"),
        QStringLiteral("Valor"), QStringLiteral("Ordem_Forma_Recebimento")};
    // Written in slices, so a benchmark's clinic never holds all its rows in memory.
    auto gravarConsultas = [&] {
        // Ordem values are appended slice after slice, so ordensConsulta[i] remains the Ordem of
        // booking i across slices.
        ordensConsulta += x.InserirComOrdens(QStringLiteral("KV_Clinica_Consulta"), colunasConsulta, consultas);
        consultas.clear();
    };
    // A fixed total: each (working day, professional) gets its share of it.
    qint64 pesoTotal = 0, acumulado = 0;
    // pesoTotal is the sum of every professional's daily load over each weekday in the range, plus
    // today.
    if (t.Consultas > 0) {
        qint64 pesoDia = 0;
        for (int p = 0; p < profs.size(); ++p)
            pesoDia += porDia(p);
        for (int d = 0; d <= t.Dias; ++d)
            if (inicio.addDays(d).dayOfWeek() <= 5 || inicio.addDays(d) == FHoje)
                pesoTotal += pesoDia;
    }
    for (int d = 0; d <= t.Dias; ++d) {
        const QDate dia = inicio.addDays(d);
        const bool hoje = dia == FHoje;
        if (dia.dayOfWeek() > 5 && !hoje)
            continue;
        for (int p = 0; p < profs.size(); ++p) {
            const TProf& prof = profs[p];
            int n;
            if (pesoTotal > 0) {
                const qint64 antes = acumulado;
                acumulado += porDia(p);
                // Cumulative rounding: each slot gets the difference of two floored running
                // shares, so the counts add up to exactly t.Consultas; e.g. 10 bookings over three
                // equal weights give 3, 3 and 4.
                n = int(t.Consultas * acumulado / pesoTotal - t.Consultas * antes / pesoTotal);
            } else {
                // Without a fixed total, each slot gets the professional's load give or take 2.
                n = porDia(p) - 2 + x.N(5);
            }
            // Every 20 minutes of a shift, closer when the day is fuller.
            const int intervalo = std::min(1200, 4 * 3600 / std::max(n, 1));
            int chegados = 0;
            for (int k = 0; k < n; ++k) {
                const int paciente = pacientes[x.N(int(pacientes.size()))];
                // 55 per cent are private (convenio 0); the rest pick any of the other insurers.
                const int convenio = x.Chance(55) ? 0 : 1 + x.N(int(convenios.size()) - 1);
                // Insured bookings take the last method; private ones any method but the last.
                const int forma = convenio ? int(formas.size()) - 1 : x.N(int(formas.size()) - 1);
                const bool retorno = x.Chance(15), prioridade = x.Chance(12);
                const bool obrigaTriagem = !prof.Dentista && x.Chance(30);
                const bool cancelado = x.Chance(hoje ? 4 : 6);
                QTime chegada, iniciou, terminou;
                QVariant posicao;
                bool triagemFeita = false;
                // Today: the first ones done, then some in the waiting room, the rest still to come.
                const bool feito = !cancelado && (!hoje || k < n / 3);
                const bool presente = !cancelado && (feito || (hoje && k < n * 2 / 3));
                // Within the professional's hours of that weekday (see the working hours above).
                const bool tarde = (p + std::min(dia.dayOfWeek(), 5) - 1) % 3 == 2;
                const QTime hora = QTime(tarde ? 13 : 8, 0).addSecs(intervalo * k);
                if (presente) {
                    // Arrival 5 to 29 minutes before the slot; the waiting position counts
                    // arrivals for this professional on this day.
                    chegada = hora.addSecs(-60 * (5 + x.N(25)));
                    posicao = ++chegados;
                    // A required triage is done for every finished booking and for half of those
                    // still waiting.
                    triagemFeita = obrigaTriagem && (feito || x.Chance(50));
                }
                if (feito) {
                    iniciou = hora.addSecs(60 * x.N(15));
                    terminou = iniciou.addSecs(60 * (10 + x.N(20)));
                }
                // Returns and insured bookings carry a zero value; only private first visits
                // charge the professional's price.
                const TMoeda valor = retorno ? TMoeda() : (convenio ? TMoeda() : prof.Valor);
                if (feito)
                    profissionalDe << prof.Ordem;
                // Values follow colunasConsulta; the booking was made up to 20 days earlier, at a
                // random minute from 08:00 to 17:59.
                consultas << QVariantList{
                    Em(dia.addDays(-x.N(20)), 8).addSecs(60 * x.N(600)),
                    QDateTime(dia, QTime(0, 0)),
                    chegada.isValid() ? QVariant(chegada) : QVariant(),
                    iniciou.isValid() ? QVariant(iniciou) : QVariant(),
                    terminou.isValid() ? QVariant(terminou) : QVariant(),
                    recepcao,
                    paciente,
                    prof.Ordem,
                    feito ? QVariant(Rtf(x.Um(Queixas))) : QVariant(),
                    feito ? QVariant(Rtf(x.Um(Condutas))) : QVariant(),
                    obrigaTriagem ? QVariant(formularios[0]) : QVariant(),
                    obrigaTriagem,
                    triagemFeita,
                    retorno,
                    prioridade,
                    posicao,
                    cancelado,
                    cancelado ? QVariant(Em(dia.addDays(-1), 15)) : QVariant(),
                    cancelado ? QVariant(recepcao) : QVariant(),
                    cancelado ? QVariant(QStringLiteral("Paciente pediu para remarcar")) : QVariant(),
                    convenios[convenio],
                    QVariant::fromValue(valor),
                    formas[forma]};
                // indice counts every booking in creation order, cancelled ones included, which
                // matches the row positions in ordensConsulta.
                const int indice = numConsultas++;
                // The finish time is kept because chart rows are dated when the consultation
                // ended.
                if (feito && prof.Dentista)
                    dentais << TConsultaDental{indice, paciente, prof.Ordem, QDateTime(dia, terminou)};
                // 60 per cent of finished bookings get a prescription.
                if (feito && x.Chance(60))
                    prescrever << indice;
                if (triagemFeita)
                    comTriagem << indice;
                // Takings count bookings whose patient arrived, today's waiting ones included;
                // methods 0 and 3 go to cash, 1 to debit, any other to credit.
                if (presente && valor.Bruto() > 0) {
                    const int u = int(unidades.indexOf(prof.Unidade));
                    TDiaCaixa& c = movimentos[qint64(d) * 16 + u];
                    (forma == 0 || forma == 3 ? c.Dinheiro : forma == 1 ? c.Debito : c.Credito) += valor;
                    ++c.Entradas;
                }
                // Flushed every 20000 rows.
                if (consultas.size() >= 20000)
                    gravarConsultas();
            }
        }
    }
    passo(30, QStringLiteral("Agenda do último ano: %1 consultas").arg(numConsultas));
    gravarConsultas();
    // Guards the index mapping: if the count read back differed, later ordensConsulta lookups
    // would point at the wrong bookings.
    if (ordensConsulta.size() != numConsultas)
        throw TErroBanco(QStringLiteral("As consultas de demonstração não foram todas gravadas."));

    passo(60, QStringLiteral("Prescrições e pré-consultas"));
    linhas.clear();
    for (int i : prescrever) {
        // Each gets prescription number 1; one in five also gets a certificate as number 2, so
        // numbers run from 1 within each consultation.
        linhas << QVariantList{ordensConsulta[i], false, 1, Rtf(x.Um(Receitas))};
        if (x.Chance(20))
            linhas << QVariantList{ordensConsulta[i], true, 2,
                                   Rtf(QStringLiteral("Atesto que o(a) paciente esteve em consulta nesta data."))};
    }
    x.Inserir(QStringLiteral("KV_Clinica_Consulta_Prescricao"),
              {QStringLiteral("Ordem_Consulta"), QStringLiteral("Atestado"), QStringLiteral("Codigo"), QStringLiteral("Prescricao")}, linhas);
    linhas.clear();
    for (int i : comTriagem) {
        const int c = ordensConsulta[i];
        // The five answers use the triage form's exact field names and are recorded by the nursing
        // user; values look like "12x8", "70", "172", "36,4" and "97%".
        linhas << QVariantList{enfermagem, c, QString::fromUtf8(camposTriagem[0]),
                               QStringLiteral("%1x%2").arg(10 + x.N(6)).arg(6 + x.N(4))}
               << QVariantList{enfermagem, c, QString::fromUtf8(camposTriagem[1]), QString::number(45 + x.N(60))}
               << QVariantList{enfermagem, c, QString::fromUtf8(camposTriagem[2]), QString::number(150 + x.N(45))}
               << QVariantList{enfermagem, c, QString::fromUtf8(camposTriagem[3]), QStringLiteral("36,%1").arg(x.N(10))}
               << QVariantList{enfermagem, c, QString::fromUtf8(camposTriagem[4]), QStringLiteral("%1%").arg(94 + x.N(6))};
    }
    x.Inserir(QStringLiteral("KV_Clinica_PreConsulta"),
              {QStringLiteral("Ordem_Usuario"), QStringLiteral("Ordem_Consulta"), QStringLiteral("Campo"), QStringLiteral("Valor")}, linhas);

    // --- cash registers ------------------------------------------------------------------------
    passo(70, QStringLiteral("Movimento dos caixas"));
    // abertos collects one open/close row per register day; caixa the movements, flushed in
    // batches.
    QList<QVariantList> abertos, caixa;
    auto gravarCaixa = [&] {
        x.Inserir(QStringLiteral("KV_Financeiro_Caixa"),
                  {QStringLiteral("Ordem_Filial"), QStringLiteral("Ordem_Caixa"), QStringLiteral("Tipo_Movimento"),
                   QStringLiteral("Tipo_Movimento_Origem"), QStringLiteral("Data"), QStringLiteral("Descricao"),
                   QStringLiteral("Descricao_Auto"), QStringLiteral("Dinheiro"), QStringLiteral("Cartao_Debito"),
                   QStringLiteral("Cartao_Credito")},
                  caixa);
        caixa.clear();
    };
    for (int d = 0; d <= t.Dias; ++d) {
        const QDate dia = inicio.addDays(d);
        const bool hoje = dia == FHoje;
        for (int u = 0; u < t.Unidades; ++u) {
            const auto it = movimentos.constFind(qint64(d) * 16 + u);
            const bool avulsos = t.LancamentosCaixaDia > 0 && dia.dayOfWeek() <= 5;
            // A day and unit is skipped only when it has no takings, is not today and gets no
            // single entries (a weekend, or LancamentosCaixaDia zero).
            if (it == movimentos.cend() && !hoje && !avulsos)
                continue;
            const TDiaCaixa m = it == movimentos.cend() ? TDiaCaixa() : *it;
            const int cx = caixas[u];
            // Every day opens with 100 of change; today's register stays open, with no closing
            // time.
            const TMoeda troco = TMoeda::DeInteiro(100);
            abertos << QVariantList{unidades[u], cx, Em(dia, 7, 30), hoje ? QVariant() : QVariant(Em(dia, 18, 30))};
            caixa << QVariantList{unidades[u], cx, QStringLiteral("ABR"), QVariant(), Em(dia, 7, 30), QStringLiteral("Abertura do Caixa"),
                                  QVariant(), QVariant::fromValue(troco), QVariant::fromValue(TMoeda()), QVariant::fromValue(TMoeda())};
            // The day's booking takings go in as one noon receipt split by method, even when all
            // are zero.
            caixa << QVariantList{unidades[u], cx, QStringLiteral("REC"), QStringLiteral("REC"), Em(dia, 12, 0),
                                  QStringLiteral("Consultas do dia (%1)").arg(m.Entradas), QStringLiteral("Recebimento de consultas"),
                                  QVariant::fromValue(m.Dinheiro), QVariant::fromValue(m.Debito), QVariant::fromValue(m.Credito)};
            // saldo follows cash only: card receipts never enter it, so the closing moves cash
            // alone.
            TMoeda saldo = troco + m.Dinheiro;
            // Single receipts and payments through the day, 07:31 to 18:29.
            for (int k = 0; k < t.LancamentosCaixaDia; ++k) {
                // 39480 s is 10 h 58 min, so entries spread from 07:31 to before 18:29; e.g. four
                // entries fall at 07:31, 10:15:30, 13:00 and 15:44:30.
                const QDateTime quando = Em(dia, 7, 31).addSecs(qint64(39480) * k / t.LancamentosCaixaDia);
                if (x.Chance(85)) {
                    const TMoeda v = x.Valor(50, 300);
                    // 0 cash, 1 debit, 2 credit; only cash raises saldo.
                    const int forma = x.N(3);
                    caixa << QVariantList{unidades[u], cx, QStringLiteral("REC"), QStringLiteral("REC"), quando,
                                          QStringLiteral("Consulta avulsa"), QStringLiteral("Recebimento de consulta"),
                                          QVariant::fromValue(forma == 0 ? v : TMoeda()), QVariant::fromValue(forma == 1 ? v : TMoeda()),
                                          QVariant::fromValue(forma == 2 ? v : TMoeda())};
                    if (forma == 0)
                        saldo += v;
                } else {
                    const TMoeda v = x.Valor(10, 150);
                    // Payments and withdrawals are stored as negative cash.
                    caixa << QVariantList{unidades[u], cx, QStringLiteral("PAG"), QVariant(), quando, QStringLiteral("Pagamento de despesa"),
                                          QVariant(), QVariant::fromValue(TMoeda() - v), QVariant::fromValue(TMoeda()),
                                          QVariant::fromValue(TMoeda())};
                    saldo -= v;
                }
            }
            if (x.Chance(30)) {
                const TMoeda retirada = x.Valor(10, 80);
                caixa << QVariantList{unidades[u], cx, QStringLiteral("SAN"), QVariant(), Em(dia, 15, 0), QStringLiteral("Compra de material de limpeza"),
                                      QVariant(), QVariant::fromValue(TMoeda() - retirada), QVariant::fromValue(TMoeda()),
                                      QVariant::fromValue(TMoeda())};
                saldo -= retirada;
            }
            // A closed day moves the whole cash balance out of the register (negative FEC) and
            // into the first unit's safe (positive MM), so both rows carry the same amount.
            if (!hoje) {
                caixa << QVariantList{unidades[u], cx, QStringLiteral("FEC"), QVariant(), Em(dia, 18, 30),
                                      QStringLiteral("Fec. para o Caixa Cofre"), QVariant(), QVariant::fromValue(TMoeda() - saldo),
                                      QVariant::fromValue(TMoeda()), QVariant::fromValue(TMoeda())};
                caixa << QVariantList{unidades[0], cofre[0], QStringLiteral("MM"), QVariant(), Em(dia, 18, 30),
                                      QStringLiteral("Fec. do Caixa %1").arg(u + 1), QVariant(), QVariant::fromValue(saldo),
                                      QVariant::fromValue(TMoeda()), QVariant::fromValue(TMoeda())};
            }
            // Flushed every 50000 rows.
            if (caixa.size() >= 50000)
                gravarCaixa();
        }
    }
    // Open/close rows are written in one go after the loop.
    x.Inserir(QStringLiteral("KV_Financeiro_Caixa_Aberto_Fechado"),
              {QStringLiteral("Ordem_Filial"), QStringLiteral("Ordem_Caixa"), QStringLiteral("Aberto"), QStringLiteral("Fechado")}, abertos);
    gravarCaixa();

    // --- receivables and payables in every state ---------------------------------------------------
    passo(80, QStringLiteral("Contas a receber e a pagar"));
    linhas.clear();
    // Accounts are flushed every 50000 rows and once more at the end.
    auto gravarContas = [&] {
        x.Inserir(QStringLiteral("KV_Financeiro_Contas"),
                  {QStringLiteral("Pagar_Receber"), QStringLiteral("Ordem_Filial"), QStringLiteral("Ordem_Cli_For"),
                   QStringLiteral("Ordem_Categoria"), QStringLiteral("Descricao"), QStringLiteral("Nota"), QStringLiteral("Data_Gravado"),
                   QStringLiteral("Ordem_Usuario_Gravou"), QStringLiteral("Data_Alterado"), QStringLiteral("Ordem_Usuario_Alterou"),
                   QStringLiteral("Data_Emissao"), QStringLiteral("Data_Vencimento"), QStringLiteral("Data_Competencia"),
                   QStringLiteral("Data_Pagamento"), QStringLiteral("Ordem_Usuario_Pagamento"), QStringLiteral("Ordem_Caixa_Pgamento"),
                   QStringLiteral("Valor_Base"), QStringLiteral("Valor_Juros"), QStringLiteral("Prevista"), QStringLiteral("Parcela_Numero"),
                   QStringLiteral("Parcela_Total"), QStringLiteral("Valor_Dinheiro"), QStringLiteral("Cancelada_Data"),
                   QStringLiteral("Cancelada_Ordem_Usuario"), QStringLiteral("Cancelada_Motivo"), QStringLiteral("Data_Agendamento")},
                  linhas);
        linhas.clear();
    };
    for (int i = 0; i < t.Contas; ++i) {
        // Two accounts in three are receivables (i % 3 != 0).
        const bool receber = i % 3 != 0;
        const int u = x.N(t.Unidades);
        const QDate emissao = inicio.addDays(x.N(t.Dias + 1));
        // Receivables fall due 30 days after issue, payables 10 to 29 days after.
        const QDate vencimento = emissao.addDays(receber ? 30 : 10 + x.N(20));
        // 0 open, 1 paid, 2 cancelled, 3 forecast; open ones due before today are overdue.
        const int estado = x.Chance(55) ? (vencimento < FHoje ? 1 : 0) : x.Chance(70) ? 0 : x.Chance(50) ? 2 : 3;
        const bool paga = estado == 1;
        // Paid from five days before to four days after the due date, never after FHoje; paying
        // after the due date adds a fixed 5 of interest.
        const QDate pagamento = paga ? std::min(FHoje, vencimento.addDays(x.N(10) - 5)) : QDate();
        const TMoeda valor = receber ? x.Valor(80, 600) : x.Valor(50, 4000);
        const TMoeda juros = paga && pagamento > vencimento ? TMoeda::DeInteiro(5) : TMoeda();
        const int categoria = receber ? categorias[x.N(2)] : categorias[2 + x.N(int(categorias.size()) - 2)];
        const int cliFor = receber ? pacientes[x.N(int(pacientes.size()))] : fornecedoresOrdem[x.N(int(fornecedoresOrdem.size()))];
        // One in five is an instalment plan of 2 to 5, with a random instalment number.
        const int parcelas = x.Chance(20) ? 2 + x.N(4) : 1;
        linhas << QVariantList{receber ? QStringLiteral("R") : QStringLiteral("P"),
                               unidades[u],
                               cliFor,
                               categoria,
                               receber ? QStringLiteral("Tratamento parcelado") : QStringLiteral("Nota de compra"),
                               1000 + i,
                               Em(emissao, 9),
                               usuarios[3],
                               Em(emissao, 9),
                               usuarios[3],
                               Em(emissao, 0),
                               Em(vencimento, 0),
                               Em(emissao, 0),
                               paga ? QVariant(Em(pagamento, 10)) : QVariant(),
                               paga ? QVariant(usuarios[3]) : QVariant(),
                               paga ? QVariant(caixas[u]) : QVariant(),
                               QVariant::fromValue(valor),
                               QVariant::fromValue(juros),
                               estado == 3,
                               1 + x.N(parcelas),
                               parcelas,
                               QVariant::fromValue(paga ? valor + juros : TMoeda()),
                               estado == 2 ? QVariant(Em(emissao.addDays(2), 11)) : QVariant(),
                               estado == 2 ? QVariant(usuarios[3]) : QVariant(),
                               estado == 2 ? QVariant(QStringLiteral("Lançada em duplicidade")) : QVariant(),
                               // One in four scheduled two days before it falls due.
                               estado != 2 && i % 4 == 3 ? QVariant(Em(vencimento.addDays(-2), 0)) : QVariant()};
        if (linhas.size() >= 50000)
            gravarContas();
    }
    gravarContas();

    // --- dental charts ---------------------------------------------------------------------------
    // Each dental consultation may find caries or a missing tooth on teeth its patient's
    // chart does not show yet; stored as the chart screen stores them (a tooth's whole state).
    passo(90, QStringLiteral("Odontogramas"));
    const QList<int> dentes = TOdontograma::Dentes();
    QHash<int, QSet<int>> marcados;   // patient -> teeth on the chart
    linhas.clear();
    for (const TConsultaDental& d : dentais) {
        // Zero to two teeth per dental consultation.
        for (int k = x.N(3); k > 0; --k) {
            const int dente = dentes[x.N(int(dentes.size()))];
            QSet<int>& doPaciente = marcados[d.Paciente];
            // marcados spans all consultations, so a tooth already on the patient's chart is not
            // marked again.
            if (doPaciente.contains(dente))
                continue;
            doPaciente.insert(dente);
            // A fresh chart per tooth, so Marcas below sees only this tooth's new state.
            TOdontograma grafico;
            // A quarter of the teeth are marked missing; the others get one or two caries clicks
            // on random faces.
            if (x.Chance(25))
                grafico.ClicarDente(dente, TOdontograma::DenteAusente);
            else
                for (int f = 1 + x.N(2); f > 0; --f)
                    grafico.ClicarFace(dente, TOdontograma::TFace(x.N(TOdontograma::NFaces)), TOdontograma::Carie);
            // Each (face, mark) pair becomes a row; a negative face is stored as an integer-typed
            // NULL.
            for (const auto& [face, marca] : TOdontogramas::Marcas(grafico.Dente(dente)))
                linhas << QVariantList{d.Fim, d.Paciente, ordensConsulta[d.Indice], d.Profissional, dente,
                                       face < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(face), marca};
        }
    }
    x.Inserir(QStringLiteral("KV_Clinica_Odontograma"),
              {QStringLiteral("Data_Hora"), QStringLiteral("Ordem_Paciente"), QStringLiteral("Ordem_Consulta"),
               QStringLiteral("Ordem_Profissional"), QStringLiteral("Dente"), QStringLiteral("Face"), QStringLiteral("Marcacao")},
              linhas);

    passo(95, QStringLiteral("Gravando"));
    // Everything written since the lock becomes visible at once here.
    tudo.Confirmar();
    passo(97, QStringLiteral("Estatísticas do banco"));
    // Refreshes the planner statistics after the bulk load.
    FConexao.Executar(QStringLiteral("ANALYZE"));
    passo(100, QStringLiteral("Clínica de demonstração pronta"));
    // The plain passwords exist only in this list; the database keeps their hashes.
    return acessos;
}
