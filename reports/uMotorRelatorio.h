#pragma once

#include "uDadosRelatorio.h"
#include "uModeloRelatorio.h"

#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;
class TConexao;
struct TBandaCompilada;

// Lays a template out on pages and paints them. Work happens in "units" of
// 1/300 inch; a painter on a device of another resolution is scaled by the caller
// (or by Imprimir).
//
// Parameters: every parameter the caller sets must be defined by the template
// (otherwise TErroRelatorio names it, before any data is read); the template's
// own defaults fill the rest.
class TMotorRelatorio {
public:
    static constexpr double Dpi = 300.0;
    // Least width and height, in mm, left for the bands between margins, page header and footer.
    static constexpr int AreaMinimaMm = 10;

    TMotorRelatorio(TConexao& conexao, TModeloRelatorio modelo, const QVariantMap& parametros);
    ~TMotorRelatorio();

    // Checks the parameters and reads the data sources. Throws TErroRelatorio.
    void Preparar();

    // Lays out up to `passos` bands more; true when the whole report is laid out.
    // Pages already complete can be painted meanwhile.
    bool Paginar(int passos);
    bool Paginado() const { return FFim; }
    // Pages complete so far (all of them once Paginado()).
    int Paginas() const;
    // Rows of the detail source, and how many have been laid out.
    int LinhasDetalhe() const;
    int LinhasPaginadas() const { return FLinha; }

    QPageLayout LayoutPagina() const;
    QSizeF TamanhoPagina() const { return FPagina; }   // units
    // Paints page `indice` (0-based) with the painter's origin at the page's top-left
    // corner and its scale in units.
    void DesenharPagina(QPainter& painter, int indice);
    // Lays out what is left and paints every page on the device (a QPdfWriter or a
    // printer set to full page). `progresso(feito, total)` returns false to stop.
    // Returns false when stopped.
    bool Imprimir(QPagedPaintDevice& dispositivo, const std::function<bool(int, int)>& progresso = {});

    const TModeloRelatorio& Modelo() const { return FModelo; }
    // Typed value of a parameter after Preparar().
    QVariant Parametro(const QString& nome) const { return FParametros.value(nome.toLower()); }
    TDadosRelatorio& Dados() { return *FDados; }
    // Template pictures decoded so far (each once per report).
    int ImagensDecodificadas() const { return FImagensDecodificadas; }

    // Throws TErroRelatorio naming the first parameter set by the caller that the
    // template does not define.
    static void ConferirParametros(const TModeloRelatorio& modelo, const QVariantMap& parametros);
    // Converts a parameter's text (or value) to its type; throws naming it.
    static QVariant ValorParametro(const TParametroRelatorio& p, const QVariant& valor);

private:
    enum TTipoBanda : quint8 { CabRel, CabPag, CabGrupo, Det, SubDet, RodGrupo, RodRel, RodPag, NTipos };
    struct TColocacao {
        TTipoBanda Tipo;
        int Linha;        // detail row (or first row of the group for its header)
        int SubLinha;     // sub-detail row
        int Inicio;       // group's first row (group footer)
        float Y, Desloc, Altura;
    };
    struct TContexto {
        int Linha = 0, SubLinha = -1, InicioGrupo = 0, FimGrupo = -1;
        int Pagina = 1, Paginas = 1;
        TTipoBanda Tipo = CabRel;
    };

    std::unique_ptr<QTextDocument> Preencher(TTipoBanda tipo, const TContexto& ctx);
    QString Texto(const QString& token, const TContexto& ctx, bool* rico, QByteArray* rtf, QImage* imagem, QSizeF* tamanhoMm);
    QVariant ValorCampo(const QString& fonte, const QString& campo, const TContexto& ctx) const;
    void Colocar(TTipoBanda tipo, const TContexto& ctx, bool quebraAntes = false);
    void NovaPagina();
    float Altura(QTextDocument& doc) const;
    QString TextoCelula(const QStringList& partes, const TContexto& ctx);
    float AlturaRapida(const TBandaCompilada& b, const TContexto& ctx);
    void DesenharRapida(QPainter& p, const TBandaCompilada& b, const TContexto& ctx, double x, double y);
    static float Corte(QTextDocument& doc, float inicio, float limite);
    QVariant Grupo(int linha) const;

    TConexao& FConexao;
    TModeloRelatorio FModelo;
    QVariantMap FEntrada;
    QHash<QString, QVariant> FParametros;
    std::unique_ptr<TDadosRelatorio> FDados;
    std::unique_ptr<TBandaCompilada> FBandas[NTipos];
    const TTabelaRelatorio* FDetalhe = nullptr;
    int FColunaGrupo = -1;
    QSizeF FPagina;
    QRectF FCorpo;              // area between the page header and footer
    float FAlturaCabPag = 0, FAlturaRodPag = 0;
    QList<QList<TColocacao>> FPaginas;
    float FY = 0;
    // Pagination state.
    int FFase = 0;
    int FLinha = 0;
    int FSubLinha = 0;
    int FInicioGrupo = 0;
    bool FFim = false;
    QDateTime FAgora;
    struct TCampoRapido {
        const TTabelaRelatorio* Tabela = nullptr;
        int Coluna = -1;
        QString Formato;
        bool Rtf = false;
    };
    QHash<QString, TCampoRapido> FCamposRapidos;
    QHash<QString, QImage> FImagensModelo;
    int FImagensDecodificadas = 0;
};

// Renders the stored template `nome` of folder `pasta` with its named parameters
// into a PDF file; `preparado` is called once the data is read, before anything is written.
// Throws TErroRelatorio (template missing, parameter errors, data).
void RenderizarRelatorioPdf(TConexao& conexao, const QString& pasta, const QString& nome,
                            const QVariantMap& parametros, const QString& arquivo,
                            const std::function<void(TMotorRelatorio&)>& preparado = {});
// Formats a value as the report fields do ("moeda", "data", ...).
QString FormatarValorRelatorio(const QVariant& valor, const QString& formato, const TDialeto& dialeto);
