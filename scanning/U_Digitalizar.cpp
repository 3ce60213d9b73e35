/*
 * Builds the scanner chooser dialog and the options dialog made from a device's own options. The
 * constructor lays out the widgets, creates a TAquisicao worker over the scanner and routes its
 * progress, page and end signals back to the dialog. CarregarDispositivos fills the device list,
 * and Scanear builds a TPedidoAquisicao, optionally asking for options, and starts the worker.
 * Pages collect in FPaginas until Terminou hands them to Digitalizado and closes the dialog.
 * Ocupado keeps the buttons in step with a running scan, and closeEvent refuses to close until the
 * scan stops.
 */
#include "U_Digitalizar.h"

#include "platform/ui/uDialogos.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <utility>

namespace {

// Width and height of a paper size, in the same units as A4's 210 by 297 millimetres; they are
// passed unchanged as the br-x and br-y corner values.
struct TPagina {
    const char* Nome;
    double Largura;
    double Altura;
};
const TPagina Paginas[] = {{"A4", 210, 297}, {"Carta", 215.9, 279.4}, {"Ofício", 215.9, 355.6}, {"A5", 148, 210}};

} // namespace

// Each device option becomes a combo box (list of values) or a spin box (numeric range), and the
// br-x/br-y pair becomes a single page-size combo. Values are gathered only after the user
// accepts, so a cancelled dialog yields std::nullopt and the device keeps its settings.
std::optional<QVariantMap> DialogoOpcoesScanner(QWidget* pai, const QList<TOpcaoScanner>& opcoes)
{
    QDialog d(pai);
    d.setObjectName(QStringLiteral("DlgOpcoesScanner"));
    d.setWindowTitle(QStringLiteral("Opções do Scanner"));
    auto* form = new QFormLayout;
    // One reader per control; they run after exec() while the stack dialog and its child widgets
    // still exist.
    QList<std::function<void(QVariantMap&)>> leitores;
    const TOpcaoScanner* largura = nullptr;
    const TOpcaoScanner* altura = nullptr;
    for (const TOpcaoScanner& o : opcoes) {
        if (o.Nome == u"br-x") {
            largura = &o;
            continue;
        }
        if (o.Nome == u"br-y") {
            altura = &o;
            continue;
        }
        // A resolution offered as a list is still stored as a double (text "300" becomes 300.0),
        // so it has the same type as a numeric resolution.
        if (!o.Numero()) {
            auto* c = new QComboBox(&d);
            c->setObjectName(QStringLiteral("CBox_") + o.Nome);
            c->addItems(o.Valores);
            c->setCurrentText(o.Atual.toString());
            form->addRow(o.Titulo, c);
            const QString nome = o.Nome;
            const bool numero = o.Nome == u"resolution";
            leitores << [c, nome, numero](QVariantMap& m) {
                m.insert(nome, numero ? QVariant(c->currentText().toDouble()) : QVariant(c->currentText()));
            };
        } else {
            auto* s = new QDoubleSpinBox(&d);
            s->setObjectName(QStringLiteral("Spin_") + o.Nome);
            s->setDecimals(0);
            // The range comes from the device and the start value is clamped into it: with a 75 to
            // 150 range the spin box starts at 150, with 75 to 1200 it starts at 200.
            s->setRange(o.Minimo, o.Maximo);
            // 200 dpi reads documents well and keeps pages small.
            s->setValue(o.Nome == u"resolution" ? qBound(o.Minimo, 200.0, o.Maximo) : o.Atual.toDouble());
            form->addRow(o.Titulo, s);
            const QString nome = o.Nome;
            leitores << [s, nome](QVariantMap& m) { m.insert(nome, s->value()); };
        }
    }
    // The page combo appears only when both corner options exist and are numeric; otherwise br-x
    // and br-y stay out of the map and the device keeps its own scan area.
    if (largura && altura && largura->Numero() && altura->Numero()) {
        auto* c = new QComboBox(&d);
        c->setObjectName(QStringLiteral("CBox_Pagina"));
        for (const TPagina& p : Paginas)
            c->addItem(QString::fromUtf8(p.Nome), QSizeF(p.Largura, p.Altura));
        c->addItem(QStringLiteral("Área máxima"), QSizeF(largura->Maximo, altura->Maximo));
        form->addRow(QStringLiteral("Tamanho da página"), c);
        const double maxL = largura->Maximo;
        const double maxA = altura->Maximo;
        // The top-left corner is pinned at 0,0 and each side is cut to the device maximum: with a
        // 216 by 297 limit, Ofício (215.9 by 355.6) becomes 215.9 by 297.
        leitores << [c, maxL, maxA](QVariantMap& m) {
            const QSizeF t = c->currentData().toSizeF();
            m.insert(QStringLiteral("tl-x"), 0.0);
            m.insert(QStringLiteral("tl-y"), 0.0);
            m.insert(QStringLiteral("br-x"), qMin(t.width(), maxL));
            m.insert(QStringLiteral("br-y"), qMin(t.height(), maxA));
        };
    }
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Digitalizar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* raiz = new QVBoxLayout(&d);
    raiz->addLayout(form);
    raiz->addWidget(botoes);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    QVariantMap valores;
    for (auto& ler : leitores)
        ler(valores);
    return valores;
}

// FScanner is built in the initializer list, so it exists before the worker that holds a reference
// to it.
TF_Digitalizar::TF_Digitalizar(QWidget* parent, const QString& biblioteca)
    : QDialog(parent), FScanner(std::make_unique<TScanner>(biblioteca))
{
    setObjectName(QStringLiteral("TF_Digitalizar"));
    setWindowTitle(QStringLiteral("Digitalizar"));
    auto* raiz = new QVBoxLayout(this);
    ListDispositivos = new QListWidget(this);
    ListDispositivos->setObjectName(QStringLiteral("ListDispositivos"));
    raiz->addWidget(ListDispositivos, 1);
    CkAlimentador = new QCheckBox(QStringLiteral("Alimentador (todas as páginas)"), this);
    CkAlimentador->setObjectName(QStringLiteral("CkAlimentador"));
    raiz->addWidget(CkAlimentador);
    auto* botoes = new QHBoxLayout;
    BtnCarregarDispositivos = new QPushButton(QStringLiteral("Carregar Dispositivos"), this);
    BtnCarregarDispositivos->setObjectName(QStringLiteral("BtnCarregarDispositivos"));
    BtnScanearComDialogo = new QPushButton(QStringLiteral("Scanear com Dialogo"), this);
    BtnScanearComDialogo->setObjectName(QStringLiteral("BtnScanearComDialogo"));
    BtnScanearSemDialogo = new QPushButton(QStringLiteral("Scanear sem Dialogo"), this);
    BtnScanearSemDialogo->setObjectName(QStringLiteral("BtnScanearSemDialogo"));
    botoes->addWidget(BtnCarregarDispositivos);
    botoes->addWidget(BtnScanearComDialogo);
    botoes->addWidget(BtnScanearSemDialogo);
    raiz->addLayout(botoes);
    auto* progresso = new QHBoxLayout;
    PbProgresso = new QProgressBar(this);
    PbProgresso->setObjectName(QStringLiteral("PbProgresso"));
    PbProgresso->setRange(0, 100);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    progresso->addWidget(PbProgresso, 1);
    progresso->addWidget(BtnCancelar);
    raiz->addLayout(progresso);
    LblSituacao = new QLabel(this);
    LblSituacao->setObjectName(QStringLiteral("LblSituacao"));
    raiz->addWidget(LblSituacao);
    resize(520, 300);

    // The default asks through DialogoOpcoesScanner with this dialog as parent; tests swap the
    // function.
    PerguntarOpcoes = [this](const QList<TOpcaoScanner>& opcoes) { return DialogoOpcoesScanner(this, opcoes); };
    connect(BtnCarregarDispositivos, &QPushButton::clicked, this, &TF_Digitalizar::CarregarDispositivos);
    connect(BtnScanearComDialogo, &QPushButton::clicked, this, [this] { Scanear(true); });
    connect(BtnScanearSemDialogo, &QPushButton::clicked, this, [this] { Scanear(false); });

    FAquisicao = new TAquisicao(*FScanner, this);
    connect(BtnCancelar, &QPushButton::clicked, FAquisicao, &TAquisicao::Cancelar);
    connect(FAquisicao, &TAquisicao::Progresso, this, [this](int pagina, int pct) {
        PbProgresso->setValue(pct);
        LblSituacao->setText(QStringLiteral("Digitalizando página %1...").arg(pagina));
    });
    // Pages build up in arrival order; Scanear clears the list before each run and Terminou takes
    // it.
    connect(FAquisicao, &TAquisicao::Pagina, this, [this](const QImage& i) { FPaginas << i; });
    connect(FAquisicao, &TAquisicao::Terminou, this, &TF_Digitalizar::Terminou);
    Ocupado(false);

    // With no scanner library the device list stays empty, which makes Scanear return at once.
    if (!FScanner->Iniciado()) {
        Dialogos().Aviso(QStringLiteral("Twain is not installed."));
        return;
    }
    CarregarDispositivos();
}

TF_Digitalizar::~TF_Digitalizar()
{
    // The worker must end before the scanner it uses.
    delete FAquisicao;
    // Cleared so Digitalizando() reports false during the rest of the teardown.
    FAquisicao = nullptr;
}

// Does nothing while scanning or without a scanner. Each row shows "product (name)" and keeps the
// name in Qt::UserRole, which Scanear sends as the device. The first row is selected so a scan can
// start without a click.
void TF_Digitalizar::CarregarDispositivos()
{
    if (!FScanner->Iniciado() || Digitalizando())
        return;
    ListDispositivos->clear();
    for (const TDispositivoScanner& d : FScanner->Dispositivos()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(d.Produto, d.Nome), ListDispositivos);
        item->setData(Qt::UserRole, d.Nome);
    }
    if (ListDispositivos->count() > 0)
        ListDispositivos->setCurrentRow(0);
}

void TF_Digitalizar::Scanear(bool comDialogo)
{
    if (ListDispositivos->count() == 0 || Digitalizando())
        return;
    // With no current row the first device is used.
    QListWidgetItem* item = ListDispositivos->currentItem() ? ListDispositivos->currentItem() : ListDispositivos->item(0);
    TPedidoAquisicao pedido;
    pedido.Dispositivo = item->data(Qt::UserRole).toString();
    pedido.Alimentador = CkAlimentador->isChecked();
    QString erro;
    // Options are read before every scan; an error stops the scan with a warning and nothing
    // starts.
    const QList<TOpcaoScanner> opcoes = FScanner->Opcoes(pedido.Dispositivo, &erro);
    if (!erro.isEmpty()) {
        Dialogos().Aviso(erro);
        return;
    }
    if (comDialogo) {
        const auto escolhidas = PerguntarOpcoes(opcoes);
        if (!escolhidas)
            return;
        pedido.Opcoes = *escolhidas;
    }
    // The feeder choice takes the device's feeder source unless the dialog chose one.
    if (pedido.Alimentador && !pedido.Opcoes.contains(QStringLiteral("source"))) {
        static const QRegularExpression alimentador(QStringLiteral("feeder|adf|alimentador"),
                                                    QRegularExpression::CaseInsensitiveOption);
        for (const TOpcaoScanner& o : opcoes)
            if (o.Nome == u"source")
                for (const QString& v : o.Valores)
                    if (alimentador.match(v).hasMatch()) {
                        pedido.Opcoes.insert(QStringLiteral("source"), v);
                        break;
                    }
    }
    // Pages and progress are reset before the worker starts; the controls are locked only after
    // Iniciar has been called.
    FPaginas.clear();
    PbProgresso->setValue(0);
    LblSituacao->setText(QStringLiteral("Digitalizando..."));
    FAquisicao->Iniciar(pedido);
    Ocupado(true);
}

// std::exchange leaves FPaginas empty for the next scan. Nothing is handed over when no page was
// read, or when a single-page scan was cancelled without error. A cancelled feeder scan, or one
// that ended in an error, still delivers the pages it read.
void TF_Digitalizar::Terminou(const QString& erro, bool cancelada)
{
    Ocupado(false);
    const QList<QImage> paginas = std::exchange(FPaginas, {});
    if (!erro.isEmpty()) {
        LblSituacao->setText(erro);
        // Pages already read are kept: a jam at page 5 still hands over pages 1 to 4.
        Dialogos().Aviso(erro);
    } else {
        LblSituacao->setText(cancelada ? QStringLiteral("Digitalização cancelada.") : QString());
    }
    if (paginas.isEmpty() || (cancelada && erro.isEmpty() && !CkAlimentador->isChecked()))
        return;
    emit Digitalizado(paginas);
    close();
}

// Everything that could start another scan is disabled while busy; only Cancelar stays enabled,
// and the progress bar is visible only then.
void TF_Digitalizar::Ocupado(bool ocupado)
{
    BtnCarregarDispositivos->setEnabled(!ocupado);
    BtnScanearComDialogo->setEnabled(!ocupado);
    BtnScanearSemDialogo->setEnabled(!ocupado);
    CkAlimentador->setEnabled(!ocupado);
    BtnCancelar->setEnabled(ocupado);
    PbProgresso->setVisible(ocupado);
}

// The close is refused and the scan is cancelled. The dialog closes later only if Terminou
// delivers pages; otherwise the user has to close it again.
void TF_Digitalizar::closeEvent(QCloseEvent* e)
{
    // Closing while scanning stops the scan first.
    if (Digitalizando()) {
        FAquisicao->Cancelar();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
