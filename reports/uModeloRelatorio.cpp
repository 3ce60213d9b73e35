/*
 * Converts a report template to and from indented JSON and checks that its bands' HTML is not
 * nested too deeply. ParaBytes writes the page set-up, parameters, sources, images and bands, and
 * leaves out empty optional parts. DeBytes reads them back, keeping the struct's defaults for
 * absent keys. It ends by calling ConferirAninhamento, so a decoded template is never returned
 * nested past AninhamentoMaximo. Parametro and FontePorNome give case-insensitive lookups over the
 * lists.
 */
#include "uModeloRelatorio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Tag written into every saved template; DeBytes refuses any document whose "formato" differs.
const QString Formato = QStringLiteral("quelvora-relatorio");

// A band is stored as an object holding only its "html" key; a missing or non-object value reads
// back as an empty band.
QJsonObject Banda(const TBandaRelatorio& b) { return QJsonObject{{QStringLiteral("html"), b.Html}}; }
TBandaRelatorio Banda(const QJsonValue& v) { return TBandaRelatorio{v.toObject().value(QStringLiteral("html")).toString()}; }

} // namespace

const TParametroRelatorio* TModeloRelatorio::Parametro(const QString& nome) const
{
    // Linear scan that ignores case and returns the first match, so of two names that differ only
    // in case the earlier wins; nullptr when none matches. The pointer points into Parametros, so
    // changing that list can invalidate it.
    for (const auto& p : Parametros)
        if (p.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TFonteRelatorio* TModeloRelatorio::FontePorNome(const QString& nome) const
{
    // Same first-match, case-insensitive rule as Parametro, applied to the sources.
    for (const auto& f : Fontes)
        if (f.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QByteArray TModeloRelatorio::ParaBytes() const
{
    // Margins are saved in left, top, right, bottom order, the order DeBytes reads them back in.
    QJsonObject pagina{{QStringLiteral("papel"), Papel},
                       {QStringLiteral("orientacao"), Paisagem ? QStringLiteral("paisagem") : QStringLiteral("retrato")},
                       {QStringLiteral("margens_mm"), QJsonArray{MargensMm.left(), MargensMm.top(), MargensMm.right(), MargensMm.bottom()}},
                       {QStringLiteral("fonte"), Fonte},
                       {QStringLiteral("tamanho_fonte"), TamanhoFonte}};
    QJsonArray parametros;
    for (const auto& p : Parametros)
        parametros.append(QJsonObject{{QStringLiteral("nome"), p.Nome}, {QStringLiteral("tipo"), p.Tipo},
                                      {QStringLiteral("padrao"), p.Padrao}, {QStringLiteral("rotulo"), p.Rotulo},
                                      {QStringLiteral("perguntar"), p.Perguntar}});
    QJsonArray fontes;
    for (const auto& f : Fontes) {
        QJsonObject o{{QStringLiteral("nome"), f.Nome}, {QStringLiteral("sql"), f.Sql}};
        // "mestre" is written only for sub-detail sources, so a top-level source has no such key
        // and reads back with an empty Mestre.
        if (!f.Mestre.isEmpty())
            o.insert(QStringLiteral("mestre"), f.Mestre);
        fontes.append(o);
    }
    QJsonObject imagens;
    for (auto it = Imagens.cbegin(); it != Imagens.cend(); ++it)
        imagens.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    QJsonObject bandas;
    auto banda = [&bandas](const char* nome, const TBandaRelatorio& b, QJsonObject extra = {}) {
        // A band with blank HTML is skipped unless it carries extra keys. So the detail band is
        // still written when its HTML is empty but a source is set, and FonteDetalhe survives a
        // round trip.
        if (!b.Existe() && extra.isEmpty())
            return;
        QJsonObject o = Banda(b);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        bandas.insert(QLatin1String(nome), o);
    };
    banda("cabecalho_relatorio", CabecalhoRelatorio);
    banda("cabecalho_pagina", CabecalhoPagina);
    if (!FonteDetalhe.isEmpty())
        banda("detalhe", Detalhe, {{QStringLiteral("fonte"), FonteDetalhe}, {QStringLiteral("quebra_pagina"), QuebraPaginaDetalhe}});
    if (!FonteSubDetalhe.isEmpty())
        banda("subdetalhe", SubDetalhe, {{QStringLiteral("fonte"), FonteSubDetalhe}});
    // The group is written whenever its field is set, with both its bands even when they are
    // empty.
    if (!CampoGrupo.isEmpty())
        bandas.insert(QStringLiteral("grupo"), QJsonObject{{QStringLiteral("campo"), CampoGrupo},
                                                           {QStringLiteral("cabecalho"), Banda(CabecalhoGrupo)},
                                                           {QStringLiteral("rodape"), Banda(RodapeGrupo)}});
    // The report footer is also kept when only its bottom-of-page flag is set.
    banda("rodape_relatorio", RodapeRelatorio, RodapeRelatorioNoFim ? QJsonObject{{QStringLiteral("no_fim_da_pagina"), true}} : QJsonObject{});
    banda("rodape_pagina", RodapePagina);
    QJsonObject raiz{{QStringLiteral("formato"), Formato},
                     {QStringLiteral("versao"), VersaoAtual},
                     {QStringLiteral("nome"), Nome},
                     {QStringLiteral("pagina"), pagina},
                     {QStringLiteral("parametros"), parametros},
                     {QStringLiteral("fontes"), fontes},
                     {QStringLiteral("bandas"), bandas}};
    // A template without images has no "imagens" key at all.
    if (!imagens.isEmpty())
        raiz.insert(QStringLiteral("imagens"), imagens);
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

namespace {

// Deepest nesting of block-level elements in an HTML text, in one pass over its tags.
int Aninhamento(const QString& html)
{
    // Only these six tag names change the level; cell and inline tags such as td, p or span are
    // ignored.
    static const QStringList blocos{QStringLiteral("table"), QStringLiteral("div"), QStringLiteral("blockquote"),
                                    QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("dl")};
    int nivel = 0, maior = 0;
    const qsizetype n = html.size();
    // The loop stops at a '<' that is the last character, since no name can follow it. Example:
    // "<div><table></table></div>" moves the level to 1, 2, 1 and 0, and returns 2.
    for (qsizetype i = html.indexOf(u'<'); i >= 0 && i + 1 < n; i = html.indexOf(u'<', i + 1)) {
        qsizetype j = i + 1;
        const bool fecha = html[j] == u'/';
        if (fecha)
            ++j;
        const qsizetype inicio = j;
        while (j < n && html[j].isLetterOrNumber())
            ++j;
        // An empty name (comments, "<!", a stray "<") or one longer than ten characters cannot be
        // a listed tag, so it is skipped.
        if (j == inicio || j - inicio > 10)
            continue;
        if (!blocos.contains(html.mid(inicio, j - inicio), Qt::CaseInsensitive))
            continue;
        // A closing tag never takes the level below zero, so stray closers cannot hide later
        // nesting.
        nivel = fecha ? qMax(0, nivel - 1) : nivel + 1;
        maior = qMax(maior, nivel);
    }
    return maior;
}

} // namespace

void TModeloRelatorio::ConferirAninhamento() const
{
    // Every band is checked, in this order; the first one past the limit stops the check and its
    // display name goes into the message.
    const std::pair<const TBandaRelatorio*, const char*> bandas[] = {
        {&CabecalhoRelatorio, "Cabeçalho do relatório"}, {&CabecalhoPagina, "Cabeçalho da página"},
        {&CabecalhoGrupo, "Cabeçalho do grupo"}, {&Detalhe, "Detalhe"}, {&SubDetalhe, "Subdetalhe"},
        {&RodapeGrupo, "Rodapé do grupo"}, {&RodapeRelatorio, "Rodapé do relatório"}, {&RodapePagina, "Rodapé da página"}};
    for (const auto& [banda, nome] : bandas)
        if (Aninhamento(banda->Html) > AninhamentoMaximo)
            throw TErroRelatorio(QStringLiteral("A banda \"%1\" tem tabelas ou blocos aninhados em mais de %2 níveis.")
                                     .arg(QString::fromUtf8(nome))
                                     .arg(AninhamentoMaximo));
}

TModeloRelatorio TModeloRelatorio::DeBytes(const QByteArray& bytes)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &erro);
    const QJsonObject raiz = doc.object();
    // Invalid JSON or a document that is not an object gives an empty root, which also fails the
    // format check.
    if (erro.error != QJsonParseError::NoError || raiz.value(QStringLiteral("formato")).toString() != Formato)
        throw TErroRelatorio(QStringLiteral("O modelo de relatório não está num formato conhecido."));
    // A missing version reads as 0 and is accepted; only numbers above VersaoAtual are refused.
    if (raiz.value(QStringLiteral("versao")).toInt() > VersaoAtual)
        throw TErroRelatorio(QStringLiteral("O modelo de relatório foi gravado por uma versão mais nova do programa."));
    TModeloRelatorio m;
    m.Nome = raiz.value(QStringLiteral("nome")).toString();
    const QJsonObject pagina = raiz.value(QStringLiteral("pagina")).toObject();
    m.Papel = pagina.value(QStringLiteral("papel")).toString(m.Papel);
    m.Paisagem = pagina.value(QStringLiteral("orientacao")).toString() == QStringLiteral("paisagem");
    const QJsonArray margens = pagina.value(QStringLiteral("margens_mm")).toArray();
    // Margins are replaced only when exactly four numbers are stored; otherwise the default 15,
    // 12, 15, 12 mm stays.
    if (margens.size() == 4)
        m.MargensMm = QMarginsF(margens[0].toDouble(), margens[1].toDouble(), margens[2].toDouble(), margens[3].toDouble());
    m.Fonte = pagina.value(QStringLiteral("fonte")).toString(m.Fonte);
    m.TamanhoFonte = pagina.value(QStringLiteral("tamanho_fonte")).toDouble(m.TamanhoFonte);
    for (const QJsonValue& v : raiz.value(QStringLiteral("parametros")).toArray()) {
        const QJsonObject o = v.toObject();
        // Parameters without "tipo" become "texto"; other missing keys read as empty strings or
        // false.
        m.Parametros.append({o.value(QStringLiteral("nome")).toString(), o.value(QStringLiteral("tipo")).toString(QStringLiteral("texto")),
                             o.value(QStringLiteral("padrao")).toString(), o.value(QStringLiteral("rotulo")).toString(),
                             o.value(QStringLiteral("perguntar")).toBool()});
    }
    for (const QJsonValue& v : raiz.value(QStringLiteral("fontes")).toArray()) {
        const QJsonObject o = v.toObject();
        m.Fontes.append({o.value(QStringLiteral("nome")).toString(), o.value(QStringLiteral("sql")).toString(),
                         o.value(QStringLiteral("mestre")).toString()});
    }
    const QJsonObject imagens = raiz.value(QStringLiteral("imagens")).toObject();
    for (auto it = imagens.begin(); it != imagens.end(); ++it)
        m.Imagens.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    const QJsonObject bandas = raiz.value(QStringLiteral("bandas")).toObject();
    m.CabecalhoRelatorio = Banda(bandas.value(QStringLiteral("cabecalho_relatorio")));
    m.CabecalhoPagina = Banda(bandas.value(QStringLiteral("cabecalho_pagina")));
    const QJsonObject detalhe = bandas.value(QStringLiteral("detalhe")).toObject();
    m.FonteDetalhe = detalhe.value(QStringLiteral("fonte")).toString();
    // The detail object holds "html" next to its "fonte" and "quebra_pagina" keys, so it is passed
    // straight to Banda.
    m.Detalhe = Banda(detalhe);
    m.QuebraPaginaDetalhe = detalhe.value(QStringLiteral("quebra_pagina")).toBool();
    const QJsonObject sub = bandas.value(QStringLiteral("subdetalhe")).toObject();
    m.FonteSubDetalhe = sub.value(QStringLiteral("fonte")).toString();
    m.SubDetalhe = Banda(sub);
    const QJsonObject grupo = bandas.value(QStringLiteral("grupo")).toObject();
    m.CampoGrupo = grupo.value(QStringLiteral("campo")).toString();
    m.CabecalhoGrupo = Banda(grupo.value(QStringLiteral("cabecalho")));
    m.RodapeGrupo = Banda(grupo.value(QStringLiteral("rodape")));
    const QJsonObject rodape = bandas.value(QStringLiteral("rodape_relatorio")).toObject();
    m.RodapeRelatorio = Banda(rodape);
    m.RodapeRelatorioNoFim = rodape.value(QStringLiteral("no_fim_da_pagina")).toBool();
    m.RodapePagina = Banda(bandas.value(QStringLiteral("rodape_pagina")));
    // Runs last, so a template nested past AninhamentoMaximo throws instead of being returned.
    m.ConferirAninhamento();
    return m;
}
