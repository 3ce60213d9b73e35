/*
 * A hidden frame for picking a predefined text. Abrir loads the types into ListTipos and shows the
 * frame. Choosing a type loads its texts into FCarregados. Filtrar narrows them by the search box
 * into FVisiveis and refills the title grid, and the current title's RTF body is previewed.
 * Confirmar hides the frame and emits Escolhido with the current title's body. An event filter on
 * the search box and the grid handles Enter and Esc.
 */
#include "U_PainelTextoPredefinido.h"

#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TPainelTextoPredefinido::TPainelTextoPredefinido(TConexao& conexao, QWidget* parent)
    : QFrame(parent), FTextos(conexao)
{
    setObjectName(QStringLiteral("PnlTextoPreDefinido"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Texto Pré-Definido"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    raiz->addWidget(titulo);
    auto* corpo = new QHBoxLayout;
    ListTipos = new QListWidget(this);
    ListTipos->setObjectName(QStringLiteral("ListTipos"));
    ListTipos->setMaximumWidth(200);
    corpo->addWidget(ListTipos);
    auto* meio = new QVBoxLayout;
    EdtBuscar = new QLineEdit(this);
    EdtBuscar->setObjectName(QStringLiteral("EdtBuscar"));
    EdtBuscar->setPlaceholderText(QStringLiteral("Buscar"));
    // Key presses in the search box go through eventFilter first.
    EdtBuscar->installEventFilter(this);
    meio->addWidget(EdtBuscar);
    DBGridTitulos = new QTableWidget(0, 1, this);
    DBGridTitulos->setObjectName(QStringLiteral("DBGridTitulos"));
    DBGridTitulos->setHorizontalHeaderLabels({QStringLiteral("Título")});
    DBGridTitulos->horizontalHeader()->setStretchLastSection(true);
    DBGridTitulos->verticalHeader()->hide();
    DBGridTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTitulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTitulos->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter in the title grid is caught in eventFilter and confirms.
    DBGridTitulos->installEventFilter(this);
    meio->addWidget(DBGridTitulos);
    corpo->addLayout(meio, 1);
    RichPrevia = new QTextEdit(this);
    RichPrevia->setObjectName(QStringLiteral("RichPrevia"));
    RichPrevia->setReadOnly(true);
    corpo->addWidget(RichPrevia, 2);
    raiz->addLayout(corpo, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirmar = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmarTexto"));
    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFecharTexto"));
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnFechar);
    raiz->addLayout(botoes);

    connect(ListTipos, &QListWidget::currentRowChanged, this, &TPainelTextoPredefinido::SelecionarTipo);
    // currentRowChanged stays silent when the clicked row is already current. This handler reloads
    // on a click only while FCarregados is empty, which covers a failed or empty load.
    connect(ListTipos, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        if (FCarregados.isEmpty())
            SelecionarTipo(ListTipos->row(i));
    });
    // currentCellChanged passes the new row first; only that row is used.
    connect(DBGridTitulos, &QTableWidget::currentCellChanged, this, [this](int linha) { SelecionarTitulo(linha); });
    connect(DBGridTitulos, &QTableWidget::cellDoubleClicked, this, [this] { Confirmar(); });
    connect(EdtBuscar, &QLineEdit::textChanged, this, &TPainelTextoPredefinido::Filtrar);
    connect(BtnConfirmar, &QPushButton::clicked, this, &TPainelTextoPredefinido::Confirmar);
    // Fechar only hides the frame. The loaded state stays until the next Abrir.
    connect(BtnFechar, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void TPainelTextoPredefinido::Abrir()
{
    try {
        FTipos = FTextos.Tipos();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // Signals are blocked until Abrir returns, so clearing and refilling the list does not call
    // SelecionarTipo.
    QSignalBlocker b(ListTipos);
    ListTipos->clear();
    for (const TTipoTexto& t : FTipos)
        ListTipos->addItem(t.Nome);
    // No type chosen yet: the first click, even on the first row, loads its titles.
    ListTipos->setCurrentRow(-1);
    // Dropping the previous type's texts makes Filtrar empty the grid and the preview.
    FCarregados.clear();
    EdtBuscar->clear();
    Filtrar();
    show();
    raise();
    ListTipos->setFocus();
}

void TPainelTextoPredefinido::SelecionarTipo(int linha)
{
    // Ignores -1, which the list reports when it has no current row.
    if (linha < 0 || linha >= FTipos.size())
        return;
    try {
        FCarregados = FTextos.Textos(FTipos.at(linha).Ordem);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    Filtrar();
    // Focus moves to the search box only when the type has titles; otherwise it stays on the type
    // list.
    if (!FVisiveis.isEmpty())
        EdtBuscar->setFocus();
}

void TPainelTextoPredefinido::Filtrar()
{
    // Filters the texts already loaded, with no database call. Whatever is in the search box is
    // applied again when a new type is chosen.
    FVisiveis = TTextosPredefinidos::Filtrar(FCarregados, EdtBuscar->text());
    // With signals blocked, refilling the grid does not fire currentCellChanged for each row, so
    // the first title is selected and previewed directly.
    QSignalBlocker b(DBGridTitulos);
    DBGridTitulos->setRowCount(int(FVisiveis.size()));
    for (int i = 0; i < FVisiveis.size(); ++i)
        DBGridTitulos->setItem(i, 0, new QTableWidgetItem(FVisiveis.at(i).Titulo));
    RichPrevia->clear();
    if (!FVisiveis.isEmpty()) {
        DBGridTitulos->setCurrentCell(0, 0);
        SelecionarTitulo(0);
    }
}

void TPainelTextoPredefinido::SelecionarTitulo(int linha)
{
    RichPrevia->clear();
    // A title with an empty body leaves the preview blank.
    if (linha >= 0 && linha < FVisiveis.size() && !FVisiveis.at(linha).Texto.isEmpty())
        TRtf::Ler(FVisiveis.at(linha).Texto, RichPrevia->document());
}

void TPainelTextoPredefinido::Confirmar()
{
    const int linha = DBGridTitulos->currentRow();
    // With no current row, or a row outside FVisiveis, an empty text is emitted.
    const QByteArray texto = linha >= 0 && linha < FVisiveis.size() ? FVisiveis.at(linha).Texto : QByteArray();
    // The frame hides before the signal, so receivers already see it closed.
    hide();
    emit Escolhido(texto);
}

bool TPainelTextoPredefinido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Esc in the search box only clears it; returning true keeps the key from reaching
        // anything else.
        if (objeto == EdtBuscar && tecla == Qt::Key_Escape) {
            EdtBuscar->clear();
            return true;
        }
        // Enter is consumed even when there are no titles, and focus then stays in the search box.
        if (objeto == EdtBuscar && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            if (DBGridTitulos->rowCount() > 0)
                DBGridTitulos->setFocus();
            return true;
        }
        if (objeto == DBGridTitulos && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            Confirmar();
            return true;
        }
    }
    return QFrame::eventFilter(objeto, evento);
}
