/*
 * Stores and replays a patient's dental chart. Ler fetches the rows with their consultation's
 * booked date and sorts them. Reproduzir walks them one consultation at a time, replacing each
 * tooth a consultation stored and tracking in Origens where each surviving mark began. Carregar
 * replays up to a consultation, and Gravar replays to find the state before it and writes only the
 * teeth that differ.
 */
#include "uOdontogramas.h"

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

#include <QSet>
#include <algorithm>
#include <limits>

// One stored row, joined with its consultation's date and professional; Face is -1 when the column
// is NULL.
struct TOdontogramas::TLinha {
    int Ordem = -1;
    int Consulta = -1;
    QDateTime Data;
    QString Profissional;
    int Dente = 0;
    int Face = -1;
    QString Marcacao;
};

namespace {

// Consultations in time: booked date, then Ordem (a missing date sorts first).
using TChave = QPair<qint64, int>;
TChave ChaveConsulta(const QDateTime& data, int consulta)
{
    // An invalid date takes the smallest qint64, so it sorts before any real date. Equal dates
    // fall back to the consultation's Ordem: two on the same day with Ordem 7 and 9 give 7 first.
    return {data.isValid() ? data.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), consulta};
}

// Adds one row's mark to a tooth. LIMPO and unknown codes change nothing, so a tooth stored only
// as LIMPO stays the default clean TDente. Face marks outside 0..4 are ignored.
void Aplicar(TOdontograma::TDente& d, int face, const QString& marcacao)
{
    const bool faceValida = face >= 0 && face < TOdontograma::NFaces;
    if (marcacao == TOdontogramas::Ausente)
        d.Ausente = true;
    else if (marcacao == TOdontogramas::Extrair)
        d.Extrair = true;
    else if (marcacao == TOdontogramas::Fratura)
        d.Fratura = true;
    else if (marcacao == TOdontogramas::CoroaDefinitiva)
        d.Coroa = TOdontograma::Definitiva;
    else if (marcacao == TOdontogramas::CoroaTemporaria)
        d.Coroa = TOdontograma::Temporaria;
    else if (marcacao == TOdontogramas::Carie && faceValida)
        d.Faces[face] = TOdontograma::Azul;
    else if (marcacao == TOdontogramas::Escura && faceValida)
        d.Faces[face] = TOdontograma::Preta;
}

} // namespace

QString TOdontogramas::NomeMarcacao(const QString& codigo)
{
    if (codigo == Ausente)
        return QStringLiteral("Dente Ausente");
    if (codigo == Extrair)
        return QStringLiteral("Extrair");
    if (codigo == Carie)
        return QStringLiteral("Cárie");
    if (codigo == Escura)
        return QStringLiteral("Face ausente");
    if (codigo == Fratura)
        return QStringLiteral("Fratura");
    if (codigo == CoroaDefinitiva)
        return QStringLiteral("Coroa Definitiva");
    if (codigo == CoroaTemporaria)
        return QStringLiteral("Coroa Temporária");
    if (codigo == Limpo)
        return QStringLiteral("Sem marcações");
    return codigo;
}

// Tooth-level marks come first, then the faces in enum order; running Aplicar over this list
// rebuilds the same TDente.
QList<QPair<int, QString>> TOdontogramas::Marcas(const TOdontograma::TDente& dente)
{
    QList<QPair<int, QString>> r;
    if (dente.Ausente)
        r.append({-1, Ausente});
    if (dente.Extrair)
        r.append({-1, Extrair});
    if (dente.Fratura)
        r.append({-1, Fratura});
    if (dente.Coroa != TOdontograma::SemCoroa)
        r.append({-1, dente.Coroa == TOdontograma::Definitiva ? CoroaDefinitiva : CoroaTemporaria});
    for (int f = 0; f < TOdontograma::NFaces; ++f) {
        if (dente.Faces[f] == TOdontograma::Azul)
            r.append({f, Carie});
        else if (dente.Faces[f] == TOdontograma::Preta)
            r.append({f, Escura});
    }
    return r;
}

QString TOdontogramas::Chave(int dente, int face, const QString& marcacao)
{
    // For example, tooth 36, face 2 and CARIE give "36/2/CARIE"; a tooth-level mark uses face -1,
    // as in "36/-1/FRATURA".
    return QStringLiteral("%1/%2/%3").arg(dente).arg(face).arg(marcacao);
}

QList<TOdontogramas::TLinha> TOdontogramas::Ler(int paciente, int dente)
{
    TConsulta q(FConexao, QStringLiteral("SELECT o.Ordem, o.Ordem_Consulta, c.Data_Agendado, u.Nome Profissional, o.Dente, o.Face,"
                                         " o.Marcacao FROM KV_Clinica_Odontograma o"
                                         " INNER JOIN KV_Clinica_Consulta c ON c.Ordem = o.Ordem_Consulta"
                                         " LEFT JOIN KV_Clinica_Usuario u ON u.Ordem = o.Ordem_Profissional"
                                         " WHERE o.Ordem_Paciente = :p%1")
                              .arg(dente > 0 ? QStringLiteral(" AND o.Dente = :d") : QString()));
    q.Param(QStringLiteral("p"), paciente);
    // Only a positive tooth number narrows the query; Carregar and Gravar pass -1 to read every
    // tooth.
    if (dente > 0)
        q.Param(QStringLiteral("d"), dente);
    q.Executar();
    QList<TLinha> r;
    while (q.Proximo())
        r.append({q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Ordem_Consulta")),
                  q.DataHora(QStringLiteral("Data_Agendado")), q.Texto(QStringLiteral("Profissional")),
                  q.Inteiro(QStringLiteral("Dente")), q.Nulo(QStringLiteral("Face")) ? -1 : q.Inteiro(QStringLiteral("Face")),
                  q.Texto(QStringLiteral("Marcacao")).trimmed()});
    // Sorted here: the engines put NULL dates at opposite ends.
    std::stable_sort(r.begin(), r.end(), [](const TLinha& a, const TLinha& b) {
        const TChave ka = ChaveConsulta(a.Data, a.Consulta), kb = ChaveConsulta(b.Data, b.Consulta);
        if (ka != kb)
            return ka < kb;
        // Within one consultation, the tooth's own marks (face -1) come before faces 0..4, and
        // then rows keep their Ordem. The key includes the consultation, so each consultation's
        // rows end up contiguous, which Reproduzir's grouping needs.
        if (a.Face != b.Face)
            return a.Face < b.Face;
        return a.Ordem < b.Ordem;
    });
    return r;
}

TOdontogramaConsulta TOdontogramas::Reproduzir(const QList<TLinha>& linhas, int consulta, const QDateTime& data)
{
    TOdontogramaConsulta r;
    const TChave limite = ChaveConsulta(data, consulta);
    bool anteriorPronto = false;
    for (qsizetype i = 0; i < linhas.size();) {
        qsizetype j = i;
        while (j < linhas.size() && linhas[j].Consulta == linhas[i].Consulta)
            ++j;
        const TLinha& primeira = linhas[i];
        if (consulta >= 0) {
            const TChave chave = ChaveConsulta(primeira.Data, primeira.Consulta);
            // Rows are sorted, so the first later consultation ends the replay.
            if (limite < chave)
                break;
            if (chave == limite) {
                // The snapshot is taken before the target's own rows apply, so Anterior is the
                // chart just before it.
                r.Anterior = r.Atual;
                anteriorPronto = true;
            }
        }
        // Each tooth of the consultation takes the state its rows describe.
        QMap<int, TOdontograma::TDente> novos;
        // A tooth this consultation stored is rebuilt from its rows alone; teeth it did not store
        // keep their earlier state.
        for (qsizetype k = i; k < j; ++k)
            Aplicar(novos[linhas[k].Dente], linhas[k].Face, linhas[k].Marcacao);
        for (auto it = novos.cbegin(); it != novos.cend(); ++it) {
            if (!TOdontograma::TodosDentes().contains(it.key()))
                continue;
            QSet<QString> antes;
            for (const auto& [face, marca] : Marcas(r.Atual.Dente(it.key())))
                antes.insert(Chave(it.key(), face, marca));
            // Example: consultation A stored CARIE on face 2 of tooth 36, and B stores 36 with
            // that CARIE and a FRATURA. The CARIE key is found in antes and keeps A's origin,
            // while FRATURA gets B's. If C later stores 36 as LIMPO, both keys stay in antes and
            // lose their origin.
            for (const auto& [face, marca] : Marcas(it.value())) {
                const QString chave = Chave(it.key(), face, marca);
                // A mark already there keeps the date it was first seen.
                if (!antes.remove(chave))
                    r.Origens.insert(chave, {primeira.Consulta, primeira.Data.date(), primeira.Profissional});
            }
            for (const QString& chave : antes)   // marks the tooth lost
                r.Origens.remove(chave);
            r.Atual.Alterar(it.key()) = it.value();
        }
        i = j;
    }
    // This happens when the target stored no rows: with later consultations cut off, Atual is
    // already the state before it. With consulta -1, both are the full replay.
    if (!anteriorPronto)
        r.Anterior = r.Atual;
    return r;
}

TOdontogramaConsulta TOdontogramas::Carregar(int consulta)
{
    int paciente = -1;
    QDateTime data;
    if (!LerConsulta(consulta, paciente, data))
        return {};
    // Every tooth is read, since earlier consultations give the chart its starting state.
    TOdontogramaConsulta r = Reproduzir(Ler(paciente, -1), consulta, data);
    r.Paciente = paciente;
    return r;
}

bool TOdontogramas::LerConsulta(int consulta, int& paciente, QDateTime& data)
{
    TConsulta c(FConexao, QStringLiteral("SELECT Ordem_Paciente, Data_Agendado FROM KV_Clinica_Consulta WHERE Ordem = :c"));
    if (!c.Param(QStringLiteral("c"), consulta).Abrir())
        return false;
    paciente = c.Inteiro(QStringLiteral("Ordem_Paciente"));
    data = c.DataHora(QStringLiteral("Data_Agendado"));
    return true;
}

bool TOdontogramas::Crianca(int paciente, const QDate& dia)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Data_Nascimento FROM KV_Clinica_Paciente WHERE Ordem = :p"));
    if (!q.Param(QStringLiteral("p"), paciente).Abrir())
        return false;
    const QDate nascimento = q.Data(QStringLiteral("Data_Nascimento"));
    // This is true on the day before the twelfth birthday, and false on the birthday itself and
    // when the birth date is missing or later than dia.
    return nascimento.isValid() && nascimento <= dia && nascimento.addYears(TOdontograma::IdadeDeciduos) > dia;
}

TResultadoConsulta TOdontogramas::Gravar(int consulta, const TOdontograma& odontograma)
{
    if (!FSessao.FDentista)
        return TResultadoConsulta::Recusa(QStringLiteral("Somente dentistas gravam o odontograma!"));
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    int paciente = -1;
    QDateTime data;
    if (!LerConsulta(consulta, paciente, data))
        return TResultadoConsulta::Recusa(QStringLiteral("Consulta não encontrada!"));

    TTransacao t(FConexao);
    // One patient's chart is saved by one workstation at a time: each save compares
    // with what the others stored.
    t.Travar(QStringLiteral("odontograma:%1").arg(paciente));
    // Anterior is the replay up to this consultation, so rows this consultation saved earlier do
    // not count as the base.
    const TOdontograma anterior = Reproduzir(Ler(paciente, -1), consulta, data).Anterior;
    Passo(QStringLiteral("apagar"));
    // Whatever this consultation saved before is removed first, so a tooth changed back to its
    // earlier state is left with no rows here and inherits from earlier consultations.
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Clinica_Odontograma WHERE Ordem_Consulta = :c"))
        .Param(QStringLiteral("c"), consulta)
        .Executar();
    int dentes = 0;
    for (int dente : TOdontograma::TodosDentes()) {
        const TOdontograma::TDente& d = odontograma.Dente(dente);
        if (d == anterior.Dente(dente))
            continue;
        QList<QPair<int, QString>> marcas = Marcas(d);
        // A changed tooth with no marks still needs a row, or the replay would keep its older
        // marks.
        if (marcas.isEmpty())
            marcas.append({-1, Limpo});
        for (const auto& [face, marca] : marcas) {
            Passo(QStringLiteral("inserir"));
            // Tooth-level marks store a NULL integer face, which Ler reads back as -1.
            TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Odontograma (Ordem_Paciente, Ordem_Consulta,"
                                               " Ordem_Profissional, Dente, Face, Marcacao) VALUES (:p, :c, :u, :d, :f, :m)"))
                .Param(QStringLiteral("p"), paciente)
                .Param(QStringLiteral("c"), consulta)
                .Param(QStringLiteral("u"), FSessao.OrdemUsuario())
                .Param(QStringLiteral("d"), dente)
                .Param(QStringLiteral("f"), face < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(face))
                .Param(QStringLiteral("m"), marca)
                .Executar();
        }
        // This counts teeth, not rows: a tooth with a crown and two caries faces adds one.
        ++dentes;
    }
    t.Confirmar();
    return TResultadoConsulta::Sucesso(dentes);
}

QList<TMarcaDente> TOdontogramas::Historico(int paciente, int dente)
{
    QList<TMarcaDente> r;
    for (const TLinha& l : Ler(paciente, dente))
        r.append({l.Consulta, l.Data.date(), l.Profissional, l.Face, l.Marcacao});
    return r;
}
