/*
 * Shows a report from TMotorRelatorio one page at a time while pagination goes on in the
 * background through a zero-interval timer. Passo advances the engine a chunk per tick and redraws
 * when the first page appears or pagination ends. Mostrar renders the current page to an image at
 * the zoom scale, and AtualizarEstado keeps the page box, buttons and progress bar in line.
 * Printing and PDF export stop the timer and hand the device to ComProgresso, which lets the
 * engine print behind a cancellable progress window.
 */
#include "U_Visualizador.h"

#include "platform/ui/uDialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

template <typename T>
T* Nomear(T* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Fixed zoom steps offered in the combo box; index 2 (100%) is the start, and one extra entry
// after them means fit to width.
const double Zooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// Prints the report to the device behind a cancellable progress window; a report error
// is shown, and the print counts as not done.
bool ComProgresso(TMotorRelatorio& motor, QPagedPaintDevice& destino, const QString& texto, QWidget* pai)
{
    QProgressDialog progresso(texto, QStringLiteral("Cancelar"), 0, 100, pai);
    progresso.setWindowModality(Qt::WindowModal);
    // Jobs shorter than half a second never show the window.
    progresso.setMinimumDuration(500);
    try {
        return motor.Imprimir(destino, [&progresso](int feito, int total) {
            // Percent done, computed in 64 bits with total floored at 1, e.g. 3 of 12 gives 25 and
            // a total of 0 does not divide by zero.
            progresso.setValue(int(qint64(feito) * 100 / qMax(1, total)));
            // Events are processed so a click on Cancel is seen; returning false tells the engine
            // to stop.
            QApplication::processEvents();
            return !progresso.wasCanceled();
        });
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    }
    return false;
}

} // namespace

TF_Visualizador::TF_Visualizador(std::unique_ptr<TMotorRelatorio> motor, const QString& titulo, QWidget* parent)
    : QDialog(parent), FMotor(std::move(motor))
{
    setObjectName(QStringLiteral("TF_Visualizador"));
    setWindowTitle(QStringLiteral("Visualizar Relatório - ") + titulo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* barra = new QHBoxLayout;
    BtnPrimeira = Nomear(new QPushButton(QStringLiteral("|◀"), this), "BtnPrimeira");
    BtnAnterior = Nomear(new QPushButton(QStringLiteral("◀"), this), "BtnAnterior");
    EdtPagina = Nomear(new QSpinBox(this), "EdtPagina");
    LblPaginas = Nomear(new QLabel(this), "LblPaginas");
    BtnProxima = Nomear(new QPushButton(QStringLiteral("▶"), this), "BtnProxima");
    BtnUltima = Nomear(new QPushButton(QStringLiteral("▶|"), this), "BtnUltima");
    BtnPrimeira->setToolTip(QStringLiteral("Primeira página (Home)"));
    BtnAnterior->setToolTip(QStringLiteral("Página anterior (Page Up)"));
    BtnProxima->setToolTip(QStringLiteral("Próxima página (Page Down)"));
    BtnUltima->setToolTip(QStringLiteral("Última página (End)"));
    CmbZoom = Nomear(new QComboBox(this), "CmbZoom");
    for (double z : Zooms)
        CmbZoom->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    CmbZoom->addItem(QStringLiteral("Largura da página"));
    BtnImprimir = Nomear(new QPushButton(QStringLiteral("Imprimir"), this), "BtnImprimir");
    BtnExportarPdf = Nomear(new QPushButton(QStringLiteral("Exportar PDF"), this), "BtnExportarPdf");
    BtnFechar = Nomear(new QPushButton(QStringLiteral("Fechar"), this), "BtnFechar");
    PrgPaginacao = Nomear(new QProgressBar(this), "PrgPaginacao");
    PrgPaginacao->setFormat(QStringLiteral("Paginando... %p%"));
    PrgPaginacao->setMaximumWidth(220);
    BtnCancelar = Nomear(new QPushButton(QStringLiteral("Cancelar"), this), "BtnCancelar");
    BtnCancelar->setToolTip(QStringLiteral("Interromper a montagem do relatório e fechar"));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnPrimeira, BtnAnterior})
        barra->addWidget(w);
    barra->addWidget(new QLabel(QStringLiteral("Página"), this));
    barra->addWidget(EdtPagina);
    barra->addWidget(LblPaginas);
    barra->addWidget(BtnProxima);
    barra->addWidget(BtnUltima);
    barra->addSpacing(16);
    barra->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    barra->addWidget(CmbZoom);
    barra->addSpacing(16);
    barra->addWidget(PrgPaginacao);
    barra->addWidget(BtnCancelar);
    barra->addStretch();
    barra->addWidget(BtnImprimir);
    barra->addWidget(BtnExportarPdf);
    barra->addWidget(BtnFechar);

    FArea = Nomear(new QScrollArea(this), "ScrPagina");
    FArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FArea->setBackgroundRole(QPalette::Dark);
    FImagem = Nomear(new QLabel(FArea), "ImgPagina");
    FImagem->setAlignment(Qt::AlignCenter);
    FImagem->setContentsMargins(12, 12, 12, 12);
    FArea->setWidget(FImagem);
    FArea->setWidgetResizable(false);

    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(FArea, 1);

    connect(BtnPrimeira, &QPushButton::clicked, this, [this] { IrPara(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { IrPara(FPagina - 1); });
    connect(BtnProxima, &QPushButton::clicked, this, [this] { IrPara(FPagina + 1); });
    connect(BtnUltima, &QPushButton::clicked, this, [this] { IrPara(Paginas() - 1); });
    connect(EdtPagina, &QSpinBox::valueChanged, this, [this](int p) { IrPara(p - 1); });
    connect(CmbZoom, &QComboBox::currentIndexChanged, this, &TF_Visualizador::EscolherZoom);
    connect(BtnImprimir, &QPushButton::clicked, this, &TF_Visualizador::AcaoImprimir);
    connect(BtnExportarPdf, &QPushButton::clicked, this, &TF_Visualizador::AcaoExportar);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::close);

    // Setting index 2 fires EscolherZoom, so FZoom starts at 1.0 through the same path as a user
    // choice.
    CmbZoom->setCurrentIndex(2);
    // An interval of 0 runs Passo whenever the event loop is idle, keeping the window responsive
    // between chunks.
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, &TF_Visualizador::Passo);
    resize(1100, 720);
    // The first page before anything else: small reports are done at once.
    FMotor->Paginar(200);
    Mostrar();
    AtualizarEstado();
    // The timer runs only while pagination is unfinished.
    if (!FMotor->Paginado())
        FTimer.start();
}

TF_Visualizador::~TF_Visualizador() = default;

// Clamps negative counts from the engine to 0.
int TF_Visualizador::Paginas() const { return qMax(0, FMotor->Paginas()); }

void TF_Visualizador::Passo()
{
    const int antes = Paginas();
    // Paginar returns true once pagination is complete, which also stops the timer.
    if (FMotor->Paginar(400)) {
        FTimer.stop();
        Mostrar();   // page counts are final now
    } else if (antes == 0 && Paginas() > 0) {
        Mostrar();
    }
    AtualizarEstado();
}

void TF_Visualizador::PaginarTudo()
{
    FTimer.stop();
    // Works in chunks of 5000 until the engine reports completion, blocking the event loop
    // meanwhile.
    while (!FMotor->Paginar(5000)) {}
    Mostrar();
    AtualizarEstado();
}

void TF_Visualizador::AtualizarEstado()
{
    const int n = Paginas();
    const bool fim = FMotor->Paginado();
    {
        // Blocks valueChanged so that setting range and value does not call IrPara back.
        QSignalBlocker b(EdtPagina);
        // With no pages the box allows 0..1 and shows 1; otherwise it allows 1..n.
        EdtPagina->setRange(n > 0 ? 1 : 0, qMax(1, n));
        EdtPagina->setValue(FPagina + 1);
    }
    // A trailing ellipsis marks a count that may still grow.
    LblPaginas->setText(fim ? QStringLiteral("de %1").arg(n) : QStringLiteral("de %1...").arg(n));
    BtnPrimeira->setEnabled(FPagina > 0);
    BtnAnterior->setEnabled(FPagina > 0);
    BtnProxima->setEnabled(FPagina + 1 < n);
    BtnUltima->setEnabled(FPagina + 1 < n);
    PrgPaginacao->setVisible(!fim);
    BtnCancelar->setVisible(!fim);
    if (!fim) {
        // Progress is counted in detail lines paginated against the total, which is floored at 1.
        PrgPaginacao->setMaximum(qMax(1, FMotor->LinhasDetalhe()));
        PrgPaginacao->setValue(FMotor->LinhasPaginadas());
    }
}

void TF_Visualizador::IrPara(int pagina)
{
    // Clamps into the existing pages, e.g. with 5 pages 7 becomes 4 and -1 becomes 0; with none it
    // is 0.
    pagina = qBound(0, pagina, qMax(0, Paginas() - 1));
    // A null pixmap means the placeholder text is showing, so the page is drawn even when the
    // index is unchanged.
    if (pagina == FPagina && !FImagem->pixmap().isNull())
        return;
    FPagina = pagina;
    Mostrar();
    AtualizarEstado();
}

void TF_Visualizador::DefinirZoom(double zoom)
{
    // Keeps the zoom between 10% and 500%; the + and - keys step by 1.25, so 1.0 goes to 1.25 and
    // then to 1.5625.
    FZoom = qBound(0.1, zoom, 5.0);
    Mostrar();
}

void TF_Visualizador::EscolherZoom(int indice)
{
    // Any index past the fixed steps selects fit to page width.
    FLarguraPagina = indice >= int(std::size(Zooms));
    if (!FLarguraPagina) {
        DefinirZoom(Zooms[indice]);
        return;
    }
    const double tela = logicalDpiX() / TMotorRelatorio::Dpi;
    // Zoom is the viewport width less 30 px over the page width in screen pixels; with a screen
    // factor of 1, an 830 px viewport and an 800-unit page give 1.0.
    DefinirZoom((FArea->viewport()->width() - 30) / (FMotor->TamanhoPagina().width() * tela));
}

QImage TF_Visualizador::ImagemPagina(int pagina, double escala)
{
    // The image is sized in device pixels while the painter is scaled, so the engine draws in its
    // own page units at any scale.
    const QSizeF tamanho = FMotor->TamanhoPagina() * escala;
    QImage imagem(tamanho.toSize(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(escala, escala);
    FMotor->DesenharPagina(p, pagina);
    return imagem;
}

void TF_Visualizador::Mostrar()
{
    if (Paginas() == 0) {
        FImagem->setText(QStringLiteral("Montando o relatório..."));
        FImagem->adjustSize();
        return;
    }
    // The scale combines the zoom with the ratio of screen DPI to the engine's Dpi.
    const double escala = FZoom * logicalDpiX() / TMotorRelatorio::Dpi;
    FImagem->setPixmap(QPixmap::fromImage(ImagemPagina(FPagina, escala)));
    FImagem->adjustSize();
}

bool TF_Visualizador::ExportarPdf(const QString& arquivo)
{
    // Stops background pagination so the timer does not drive the engine while it prints.
    FTimer.stop();
    QPdfWriter pdf(arquivo);
    // The resolution equals the engine's Dpi, so one engine unit is one PDF device unit.
    pdf.setResolution(int(TMotorRelatorio::Dpi));
    pdf.setPageLayout(FMotor->LayoutPagina());
    pdf.setTitle(windowTitle());
    pdf.setCreator(QStringLiteral("Quelvora"));
    const bool ok = ComProgresso(*FMotor, pdf, QStringLiteral("Gerando o arquivo PDF..."), this);
    Mostrar();
    AtualizarEstado();
    if (!ok)
        QFile::remove(arquivo);
    return ok;
}

bool TF_Visualizador::Imprimir(QPrinter& impressora)
{
    FTimer.stop();
    // Full-page mode puts the painter origin at the paper corner, and the layout comes from the
    // engine, so placement follows the template rather than the printer's margins.
    impressora.setFullPage(true);
    impressora.setPageLayout(FMotor->LayoutPagina());
    const bool ok = ComProgresso(*FMotor, impressora, QStringLiteral("Imprimindo..."), this);
    Mostrar();
    AtualizarEstado();
    return ok;
}

void TF_Visualizador::AcaoImprimir()
{
    QPrinter impressora(QPrinter::HighResolution);
    // Set before the dialog opens, so it starts with the template's paper and orientation.
    impressora.setPageLayout(FMotor->LayoutPagina());
    impressora.setDocName(windowTitle());
    QPrintDialog dialogo(&impressora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    Imprimir(impressora);
}

void TF_Visualizador::AcaoExportar()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString nome = FMotor->Modelo().Nome;
    // Characters not allowed in file names become underscores, e.g. "Vendas 1/2" proposes "Vendas
    // 1_2.pdf".
    nome.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"), QDir(pasta).filePath(nome + QStringLiteral(".pdf")),
                                                         QStringLiteral("Arquivos PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    if (ExportarPdf(arquivo))
        Dialogos().Informacao(QStringLiteral("Arquivo gravado: ") + QDir::toNativeSeparators(arquivo));
}

void TF_Visualizador::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        IrPara(FPagina + 1);
        return;
    case Qt::Key_PageUp:
        IrPara(FPagina - 1);
        return;
    case Qt::Key_Home:
        IrPara(0);
        return;
    case Qt::Key_End:
        IrPara(Paginas() - 1);
        return;
    case Qt::Key_Plus:
        DefinirZoom(FZoom * 1.25);
        return;
    case Qt::Key_Minus:
        DefinirZoom(FZoom / 1.25);
        return;
    default:
        break;
    }
    // Checked after the switch, so the page and zoom keys take priority; other keys fall through
    // to QDialog, where Esc closes.
    if (e->matches(QKeySequence::Print)) {
        AcaoImprimir();
        return;
    }
    QDialog::keyPressEvent(e);
}
