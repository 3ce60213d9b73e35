/*
 * A window for maintaining predefined texts in three panes: a grid of types, a grid of the titles
 * of the selected type with their public flag, and a rich-text editor for the selected title's
 * body. Choosing a type runs ListarTextos, which refills FLista and the title grid and picks a
 * row. SelecionarTexto then loads that row's RTF into the editor. Any edit shows the save and
 * cancel buttons through Alterado, and GravarTexto writes the body and updates the cached row.
 * FPreenchendo is raised during programmatic fills so that textChanged and cellChanged do not
 * treat them as user edits.
 */
#include "U_Texto_Predefinido.h"

#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uEdicao.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The editor is white while its body can be edited and grey (Cinza) while it is read-only.
const QString Branco = QStringLiteral("QTextEdit { background: white; }");
const QString Cinza = QStringLiteral("QTextEdit { background: #F5F5F5; }");

// The public flag is chosen from "NÃO"/"SIM" over its cell.
class TEditorPublica : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Index 0 is "NÃO" and index 1 is "SIM"; setModelData and setEditorData depend on this order.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->addItems({QStringLiteral("NÃO"), QStringLiteral("SIM")});
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        // Any cell text other than exactly "Sim" opens the combo on "NÃO".
        static_cast<QComboBox*>(editor)->setCurrentIndex(i.data().toString() == u"Sim" ? 1 : 0);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        // Stores "Sim"/"Não", the same texts ListarTextos writes, so GradeAlterada can compare the
        // cell with "Sim".
        m->setData(i, static_cast<QComboBox*>(editor)->currentIndex() == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
};

// Builds a grid that starts read-only (NoEditTriggers) with single whole-row selection and a
// stretched first column; only EditarGrade turns editing on.
QTableWidget* Grade(QWidget* pai, const QString& nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

TF_Texto_Predefinido::TF_Texto_Predefinido(TContexto contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FTextos(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_Texto_Predefinido"));
    setWindowTitle(QStringLiteral("Cadastro - Texto Pré Definido"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The three panes share the width in a 2:3:5 ratio (types, titles, body).
    resize(1150, 620);
    auto* raiz = new QHBoxLayout(this);

    auto* tipos = new QVBoxLayout;
    DBGridTipo = Grade(this, QStringLiteral("DBGridTipo"), {QStringLiteral("Tipo")});
    tipos->addWidget(DBGridTipo, 1);
    auto* novoTipo = new QHBoxLayout;
    EdtTipo = new QLineEdit(this);
    EdtTipo->setObjectName(QStringLiteral("EdtTipo"));
    // Type names are capped at 40 characters and forced to upper case; titles further down are
    // capped at 30.
    EdtTipo->setMaxLength(40);
    ForcarMaiusculas(EdtTipo);
    BtnLancarTipo = new QPushButton(QStringLiteral("Lançar"), this);
    BtnLancarTipo->setObjectName(QStringLiteral("BtnLancarTipo"));
    novoTipo->addWidget(EdtTipo, 1);
    novoTipo->addWidget(BtnLancarTipo);
    tipos->addLayout(novoTipo);
    BtnExcluirTipo = new QPushButton(QStringLiteral("Excluir"), this);
    BtnExcluirTipo->setObjectName(QStringLiteral("BtnExcluirTipo"));
    tipos->addWidget(BtnExcluirTipo);
    raiz->addLayout(tipos, 2);

    auto* titulos = new QVBoxLayout;
    DBGridTitulo = Grade(this, QStringLiteral("DBGridTitulo"), {QStringLiteral("Título"), QStringLiteral("Pública")});
    DBGridTitulo->setItemDelegateForColumn(1, new TEditorPublica(DBGridTitulo));
    titulos->addWidget(DBGridTitulo, 1);
    auto* novoTitulo = new QHBoxLayout;
    EdtTitulo = new QLineEdit(this);
    EdtTitulo->setObjectName(QStringLiteral("EdtTitulo"));
    EdtTitulo->setMaxLength(30);
    ForcarMaiusculas(EdtTitulo);
    BtnLancarTitulo = new QPushButton(QStringLiteral("Lançar"), this);
    BtnLancarTitulo->setObjectName(QStringLiteral("BtnLancarTitulo"));
    novoTitulo->addWidget(EdtTitulo, 1);
    novoTitulo->addWidget(BtnLancarTitulo);
    titulos->addLayout(novoTitulo);
    auto* botoesTitulo = new QHBoxLayout;
    BtnEditar = new QPushButton(QStringLiteral("Editar"), this);
    BtnEditar->setObjectName(QStringLiteral("BtnEditar"));
    BtnExcluirTitulo = new QPushButton(QStringLiteral("Excluir"), this);
    BtnExcluirTitulo->setObjectName(QStringLiteral("BtnExcluirTitulo"));
    botoesTitulo->addWidget(BtnEditar);
    botoesTitulo->addWidget(BtnExcluirTitulo);
    titulos->addLayout(botoesTitulo);
    raiz->addLayout(titulos, 3);

    auto* corpo = new QVBoxLayout;
    auto* barra = new QHBoxLayout;
    barra->setSpacing(1);
    RichTexto = new QTextEdit(this);
    RichTexto->setObjectName(QStringLiteral("RichTexto"));
    // Each tool button does nothing while the body is read-only, so formatting cannot be applied
    // when no title is selected; buttons marked `altera` also reveal save and cancel.
    auto ferramenta = [&](const QString& nome, const QString& texto, auto acao, bool altera) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(nome);
        connect(b, &QToolButton::clicked, this, [this, acao, altera] {
            if (RichTexto->isReadOnly())
                return;
            acao();
            if (altera)
                Alterado();
        });
        barra->addWidget(b);
    };
    QTextEdit* ed = RichTexto;
    // Select-all and copy do not change the text, so they pass false and leave save and cancel
    // hidden.
    ferramenta(QStringLiteral("Selecionar_tudo"), QStringLiteral("Tudo"), [ed] { ed->selectAll(); }, false);
    ferramenta(QStringLiteral("Copiar"), QStringLiteral("Copiar"), [ed] { ed->copy(); }, false);
    ferramenta(QStringLiteral("Desfazer"), QStringLiteral("Desfazer"), [ed] { ed->undo(); }, true);
    ferramenta(QStringLiteral("Negrito"), QStringLiteral("N"), [ed] {
        // Toggles bold: any weight at or above Bold goes back to Normal, anything lighter becomes
        // Bold.
        ed->setFontWeight(ed->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    }, true);
    ferramenta(QStringLiteral("Itálico"), QStringLiteral("I"), [ed] { ed->setFontItalic(!ed->fontItalic()); }, true);
    ferramenta(QStringLiteral("Sublinhado"), QStringLiteral("S"), [ed] { ed->setFontUnderline(!ed->fontUnderline()); }, true);
    ferramenta(QStringLiteral("Cor da Fonte"), QStringLiteral("Cor"), [this, ed] {
        // A cancelled colour dialog returns an invalid colour, which leaves the text colour
        // unchanged.
        const QColor c = QColorDialog::getColor(ed->textColor(), this);
        if (c.isValid())
            ed->setTextColor(c);
    }, true);
    ferramenta(QStringLiteral("Fonte"), QStringLiteral("Fonte"), [this, ed] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ed->currentFont(), this);
        if (ok)
            ed->setCurrentFont(f);
    }, true);
    ferramenta(QStringLiteral("Esquerda"), QStringLiteral("Esq."), [ed] { ed->setAlignment(Qt::AlignLeft); }, true);
    ferramenta(QStringLiteral("Centralizado"), QStringLiteral("Centro"), [ed] { ed->setAlignment(Qt::AlignHCenter); }, true);
    ferramenta(QStringLiteral("Direita"), QStringLiteral("Dir."), [ed] { ed->setAlignment(Qt::AlignRight); }, true);
    barra->addStretch();
    ImgGrava = new QToolButton(this);
    ImgGrava->setObjectName(QStringLiteral("ImgGrava"));
    ImgGrava->setText(QStringLiteral("Gravar"));
    ImgGrava->setToolTip(QStringLiteral("Gravar Prescrição"));
    ImgCancelar = new QToolButton(this);
    ImgCancelar->setObjectName(QStringLiteral("ImgCancelar"));
    ImgCancelar->setText(QStringLiteral("Cancelar"));
    ImgCancelar->setToolTip(QStringLiteral("Cancelar Edição"));
    barra->addWidget(ImgGrava);
    barra->addWidget(ImgCancelar);
    corpo->addLayout(barra);
    corpo->addWidget(RichTexto, 1);
    raiz->addLayout(corpo, 5);
    // Save and cancel stay hidden until the body is changed.
    ImgGrava->hide();
    ImgCancelar->hide();

    connect(DBGridTipo, &QTableWidget::cellClicked, this, [this](int l) { SelecionarTipo(l); });
    connect(BtnLancarTipo, &QPushButton::clicked, this, &TF_Texto_Predefinido::LancarTipo);
    connect(EdtTipo, &QLineEdit::returnPressed, this, &TF_Texto_Predefinido::LancarTipo);
    connect(BtnExcluirTipo, &QPushButton::clicked, this, &TF_Texto_Predefinido::ExcluirTipo);
    connect(DBGridTitulo, &QTableWidget::cellClicked, this, [this](int l) { SelecionarTexto(l); });
    connect(DBGridTitulo, &QTableWidget::cellDoubleClicked, this, &TF_Texto_Predefinido::EditarGrade);
    connect(DBGridTitulo, &QTableWidget::cellChanged, this, &TF_Texto_Predefinido::GradeAlterada);
    connect(BtnEditar, &QPushButton::clicked, this, &TF_Texto_Predefinido::EditarGrade);
    connect(BtnLancarTitulo, &QPushButton::clicked, this, &TF_Texto_Predefinido::LancarTitulo);
    connect(EdtTitulo, &QLineEdit::returnPressed, this, &TF_Texto_Predefinido::LancarTitulo);
    connect(BtnExcluirTitulo, &QPushButton::clicked, this, &TF_Texto_Predefinido::ExcluirTexto);
    connect(ImgGrava, &QToolButton::clicked, this, &TF_Texto_Predefinido::GravarTexto);
    connect(ImgCancelar, &QToolButton::clicked, this, &TF_Texto_Predefinido::CancelarEdicao);
    // Ignores changes made while the editor is being filled or is read-only, so loading a body
    // never offers to save it.
    connect(RichTexto, &QTextEdit::textChanged, this, [this] {
        if (!FPreenchendo && !RichTexto->isReadOnly())
            Alterado();
    });

    // Starts on the first type; with no types, ListarTextos(0) still resets the title grid and
    // greys the editor.
    ListarTipos();
    if (!FTipos.isEmpty())
        SelecionarTipo(0);
    else
        ListarTextos(0);
}

void TF_Texto_Predefinido::Falha(const QString& mensagem)
{
    Dialogos().Erro(QStringLiteral("Erro: ") + mensagem);
}

// Returns the Ordem of the selected type, or -1 when no row is current or the row is past FTipos.
int TF_Texto_Predefinido::TipoAtual() const
{
    const int l = DBGridTipo->currentRow();
    return l >= 0 && l < FTipos.size() ? FTipos.at(l).Ordem : -1;
}

int TF_Texto_Predefinido::TextoAtual() const
{
    const int l = DBGridTitulo->currentRow();
    return l >= 0 && l < FLista.size() ? FLista.at(l).Ordem : -1;
}

// On a database error the grid keeps its old rows and FTipos is left unchanged.
void TF_Texto_Predefinido::ListarTipos()
{
    try {
        FTipos = FTextos.Tipos();
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    DBGridTipo->setRowCount(int(FTipos.size()));
    for (int i = 0; i < FTipos.size(); ++i)
        DBGridTipo->setItem(i, 0, new QTableWidgetItem(FTipos.at(i).Nome));
    // Selects the first type only when no row is current yet, so a reload after LancarTipo keeps
    // the user's choice.
    if (!FTipos.isEmpty() && DBGridTipo->currentRow() < 0)
        DBGridTipo->setCurrentCell(0, 0);
}

// `selecionar` is a text Ordem; the row holding it becomes current, otherwise row 0, or none when
// the list is empty.
void TF_Texto_Predefinido::ListarTextos(int tipo, int selecionar)
{
    try {
        FLista = FTextos.Textos(tipo);
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    // setItem emits cellChanged; FPreenchendo makes GradeAlterada ignore these fills so they are
    // not written back.
    FPreenchendo = true;
    // Any grid editing left open by EditarGrade is switched off on every reload.
    DBGridTitulo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTitulo->setRowCount(int(FLista.size()));
    int linha = FLista.isEmpty() ? -1 : 0;
    for (int i = 0; i < FLista.size(); ++i) {
        DBGridTitulo->setItem(i, 0, new QTableWidgetItem(FLista.at(i).Titulo));
        DBGridTitulo->setItem(i, 1, new QTableWidgetItem(FLista.at(i).Publica ? QStringLiteral("Sim") : QStringLiteral("Não")));
        if (FLista.at(i).Ordem == selecionar)
            linha = i;
    }
    FPreenchendo = false;
    if (linha >= 0) {
        DBGridTitulo->setCurrentCell(linha, 0);
        SelecionarTexto(linha);
    } else {
        FPreenchendo = true;
        RichTexto->clear();
        RichTexto->setReadOnly(true);
        RichTexto->setStyleSheet(Cinza);
        FPreenchendo = false;
    }
}

// Indexes outside FTipos are ignored. Otherwise any unsaved body display is dropped together with
// the save and cancel buttons before the type's titles are listed.
void TF_Texto_Predefinido::SelecionarTipo(int linha)
{
    if (linha < 0 || linha >= FTipos.size())
        return;
    DBGridTipo->setCurrentCell(linha, 0);
    ImgGrava->hide();
    ImgCancelar->hide();
    RichTexto->setReadOnly(true);
    RichTexto->setStyleSheet(Cinza);
    ListarTextos(FTipos.at(linha).Ordem);
}

void TF_Texto_Predefinido::LancarTipo()
{
    if (EdtTipo->text().trimmed().isEmpty())
        return;
    // The text is sent as typed; blank or spaces-only entries were rejected just above.
    try {
        FTextos.IncluirTipo(EdtTipo->text());
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    ListarTipos();
    EdtTipo->clear();
}

void TF_Texto_Predefinido::ExcluirTipo()
{
    const int tipo = TipoAtual();
    if (tipo < 0)
        return;
    try {
        const TResultadoConsulta r = FTextos.ExcluirTipo(tipo);
        // A refused deletion shows its message as a warning and leaves the grids untouched.
        if (!r) {
            Dialogos().Aviso(r.Mensagem);
            return;
        }
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    // Clearing the current cell lets ListarTipos select row 0 again after the deletion.
    DBGridTipo->setCurrentCell(-1, -1);
    ListarTipos();
    if (!FTipos.isEmpty())
        SelecionarTipo(0);
    else
        ListarTextos(0);
}

// Starts read-only and grey; only a row inside FLista makes the editor editable, so an
// out-of-range call leaves it locked with its old content.
void TF_Texto_Predefinido::SelecionarTexto(int linha)
{
    FPreenchendo = true;
    RichTexto->setReadOnly(true);
    RichTexto->setStyleSheet(Cinza);
    if (linha >= 0 && linha < FLista.size()) {
        RichTexto->setReadOnly(false);
        RichTexto->setStyleSheet(Branco);
        ImgGrava->hide();
        ImgCancelar->hide();
        RichTexto->clear();
        // A body is loaded only when both title and stored text are non-empty; otherwise the
        // editor stays cleared.
        if (!FLista.at(linha).Titulo.isEmpty() && !FLista.at(linha).Texto.isEmpty())
            TRtf::Ler(FLista.at(linha).Texto, RichTexto->document());
    }
    FPreenchendo = false;
}

void TF_Texto_Predefinido::LancarTitulo()
{
    const int tipo = TipoAtual();
    if (tipo < 0 || EdtTitulo->text().trimmed().isEmpty())
        return;
    int novo = -1;
    try {
        // The new title's Ordem is taken from the result's Numero so the reload can select it.
        novo = FTextos.IncluirTitulo(tipo, EdtTitulo->text()).Numero;
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    ListarTextos(tipo, novo);
    EdtTitulo->clear();
}

void TF_Texto_Predefinido::ExcluirTexto()
{
    const int texto = TextoAtual();
    if (texto < 0)
        return;
    try {
        FTextos.ExcluirTexto(texto);
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    // Reloads the same type; with no `selecionar`, the first remaining title becomes current.
    ListarTextos(TipoAtual());
}

void TF_Texto_Predefinido::GravarTexto()
{
    const int texto = TextoAtual();
    if (texto < 0)
        return;
    const QByteArray rtf = TRtf::Escrever(RichTexto->document());
    try {
        FTextos.GravarTexto(texto, rtf);
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
        return;
    }
    // Keeps the cached row in step with the database so CancelarEdicao and a later SelecionarTexto
    // show the saved body.
    FLista[DBGridTitulo->currentRow()].Texto = rtf;
    ImgGrava->hide();
    ImgCancelar->hide();
}

void TF_Texto_Predefinido::CancelarEdicao()
{
    ImgGrava->hide();
    ImgCancelar->hide();
    const int l = DBGridTitulo->currentRow();
    // Restores the body last loaded or saved; when the cached text is empty, the editor keeps what
    // is on screen.
    if (l >= 0 && l < FLista.size() && !FLista.at(l).Texto.isEmpty()) {
        FPreenchendo = true;
        TRtf::Ler(FLista.at(l).Texto, RichTexto->document());
        FPreenchendo = false;
    }
}

void TF_Texto_Predefinido::EditarGrade()
{
    if (FLista.isEmpty())
        return;
    // Turns editing on for the title grid until the next ListarTextos turns it off again.
    DBGridTitulo->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed);
    DBGridTitulo->editItem(DBGridTitulo->currentItem());
}

void TF_Texto_Predefinido::GradeAlterada(int linha, int coluna)
{
    if (FPreenchendo || linha < 0 || linha >= FLista.size())
        return;
    // Column 0 holds the title and column 1 the public flag; the flag is stored as true only when
    // the cell reads "Sim".
    const int texto = FLista.at(linha).Ordem;
    const QString valor = DBGridTitulo->item(linha, coluna)->text();
    try {
        if (coluna == 0)
            FTextos.RenomearTitulo(texto, valor);
        else
            FTextos.DefinirPublica(texto, valor == u"Sim");
    } catch (const TErroBanco& e) {
        Falha(e.Mensagem());
    }
    // Re-run later: the grid is still inside its editor's commit.
    const int tipo = TipoAtual();
    QMetaObject::invokeMethod(this, [this, tipo, texto] { ListarTextos(tipo, texto); }, Qt::QueuedConnection);
}

void TF_Texto_Predefinido::Alterado()
{
    ImgGrava->show();
    ImgCancelar->show();
}
