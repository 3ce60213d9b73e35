#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

// A report template as stored in rb_item.template: JSON text, format "quelvora-relatorio",
// version 1 (see README). Bands are Qt rich text (HTML) holding fields in brackets.
struct TParametroRelatorio {
    QString Nome;
    QString Tipo = QStringLiteral("texto");   // texto, inteiro, decimal, data, moeda
    QString Padrao;                           // a value, or "hoje", "inicio_mes", "fim_mes"
    QString Rotulo;                           // shown when the preview asks for it
    bool Perguntar = false;                   // the preview asks for it before running
};

struct TFonteRelatorio {
    QString Nome;
    QString Sql;
    QString Mestre;   // a source whose current row feeds :Mestre.Campo (sub-detail)
};

struct TBandaRelatorio {
    QString Html;
    bool Existe() const { return !Html.trimmed().isEmpty(); }
};

struct TModeloRelatorio {
    static constexpr int VersaoAtual = 1;

    QString Nome;
    // Page set-up.
    QString Papel = QStringLiteral("A4");    // A4, A5, Carta, Oficio
    bool Paisagem = false;
    QMarginsF MargensMm{15, 12, 15, 12};      // left, top, right, bottom
    QString Fonte = QStringLiteral("DejaVu Sans");
    double TamanhoFonte = 10;

    QList<TParametroRelatorio> Parametros;
    QList<TFonteRelatorio> Fontes;
    QHash<QString, QByteArray> Imagens;      // name -> PNG/JPEG bytes

    TBandaRelatorio CabecalhoRelatorio;
    TBandaRelatorio CabecalhoPagina;
    QString FonteDetalhe;                     // empty: no detail band
    TBandaRelatorio Detalhe;
    bool QuebraPaginaDetalhe = false;         // each detail row starts a new page
    QString FonteSubDetalhe;
    TBandaRelatorio SubDetalhe;
    QString CampoGrupo;                       // field of the detail source; empty: no groups
    TBandaRelatorio CabecalhoGrupo;
    TBandaRelatorio RodapeGrupo;
    TBandaRelatorio RodapeRelatorio;
    bool RodapeRelatorioNoFim = false;        // the report footer sits at the bottom of the last page
    TBandaRelatorio RodapePagina;

    const TParametroRelatorio* Parametro(const QString& nome) const;
    const TFonteRelatorio* FontePorNome(const QString& nome) const;

    // Deepest nesting of tables, lists and blocks a band may have: past it Qt's layout
    // recurses too deep (or takes too long) for a page.
    static constexpr int AninhamentoMaximo = 40;
    // Throws TErroRelatorio naming the first band nested deeper than that.
    void ConferirAninhamento() const;

    QByteArray ParaBytes() const;
    // Throws TErroModelo when the bytes are not a template this version reads.
    static TModeloRelatorio DeBytes(const QByteArray& bytes);
};

class TErroRelatorio : public std::exception {
public:
    explicit TErroRelatorio(QString mensagem) : FMensagem(std::move(mensagem)), FUtf8(FMensagem.toUtf8()) {}
    const QString& Mensagem() const { return FMensagem; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMensagem;
    QByteArray FUtf8;
};
