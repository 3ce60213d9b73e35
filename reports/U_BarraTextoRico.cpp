/*
 * Formatting toolbar that acts on whichever QTextEdit was given to Editar. Each control's handler
 * builds a QTextCharFormat carrying only the one property it changes and passes it to Aplicar,
 * which merges it into the selection and the typing format. Atualizar runs on the editor's cursor
 * and format changes and puts the format at the cursor back into the controls. With no editor
 * every action does nothing.
 */
#include "U_BarraTextoRico.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QTextEdit>

TBarraTextoRico::TBarraTextoRico(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("BarraTextoRico"));
    CmbFonte = new QFontComboBox(this);
    CmbFonte->setObjectName(QStringLiteral("CmbFonte"));
    CmbFonte->setMaximumWidth(180);
    CmbTamanho = new QComboBox(this);
    CmbTamanho->setObjectName(QStringLiteral("CmbTamanho"));
    CmbTamanho->setEditable(true);
    // Editable so any size can be typed; the textActivated handler parses the text.
    for (int t : {7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28})
        CmbTamanho->addItem(QString::number(t));
    addWidget(CmbFonte);
    addWidget(CmbTamanho);
    addSeparator();
    // Builds a checkable action; an empty key sequence leaves it without a shortcut. AcCor is made
    // with addAction directly, so it is a plain command, not a toggle.
    auto acao = [this](const QString& texto, const QString& dica, const QKeySequence& tecla = {}) {
        QAction* a = addAction(texto);
        a->setToolTip(dica);
        a->setCheckable(true);
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        return a;
    };
    AcNegrito = acao(QStringLiteral("N"), QStringLiteral("Negrito (Ctrl+N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    QFont f = font();
    f.setBold(true);
    AcNegrito->setFont(f);
    AcItalico = acao(QStringLiteral("I"), QStringLiteral("Itálico (Ctrl+I)"), QKeySequence(Qt::CTRL | Qt::Key_I));
    AcSublinhado = acao(QStringLiteral("S"), QStringLiteral("Sublinhado (Ctrl+U)"), QKeySequence(Qt::CTRL | Qt::Key_U));
    AcCor = addAction(QStringLiteral("Cor"));
    AcCor->setToolTip(QStringLiteral("Cor do texto"));
    addSeparator();
    // The group makes the four alignment actions exclusive: checking one unchecks the others.
    auto* grupo = new QActionGroup(this);
    AcEsquerda = acao(QStringLiteral("Esquerda"), QStringLiteral("Alinhar à esquerda"));
    AcCentro = acao(QStringLiteral("Centro"), QStringLiteral("Centralizar"));
    AcDireita = acao(QStringLiteral("Direita"), QStringLiteral("Alinhar à direita"));
    AcJustificado = acao(QStringLiteral("Justificar"), QStringLiteral("Justificar"));
    for (QAction* a : {AcEsquerda, AcCentro, AcDireita, AcJustificado})
        grupo->addAction(a);

    connect(CmbFonte, &QFontComboBox::textActivated, this, [this](const QString& familia) {
        QTextCharFormat f;
        f.setFontFamilies({familia});
        Aplicar(f);
    });
    connect(CmbTamanho, &QComboBox::textActivated, this, [this](const QString& t) {
        if (const double p = t.toDouble(); p > 0) {
            QTextCharFormat f;
            f.setFontPointSize(p);
            Aplicar(f);
        }
    });
    connect(AcNegrito, &QAction::triggered, this, [this](bool b) {
        QTextCharFormat f;
        // The format holds only the weight, so merging it leaves family, size and the rest
        // unchanged.
        f.setFontWeight(b ? QFont::Bold : QFont::Normal);
        Aplicar(f);
    });
    connect(AcItalico, &QAction::triggered, this, [this](bool b) {
        QTextCharFormat f;
        f.setFontItalic(b);
        Aplicar(f);
    });
    connect(AcSublinhado, &QAction::triggered, this, [this](bool b) {
        QTextCharFormat f;
        f.setFontUnderline(b);
        Aplicar(f);
    });
    connect(AcCor, &QAction::triggered, this, [this] {
        if (!FEditor)
            return;
        // The dialog starts at the editor's current text colour; cancelling returns an invalid
        // colour and nothing is applied.
        const QColor c = QColorDialog::getColor(FEditor->textColor(), this, QStringLiteral("Cor do texto"));
        if (c.isValid()) {
            QTextCharFormat f;
            f.setForeground(c);
            Aplicar(f);
        }
    });
    auto alinhar = [this](QAction* a, Qt::Alignment al) {
        connect(a, &QAction::triggered, this, [this, al] {
            if (FEditor)
                FEditor->setAlignment(al);
        });
    };
    // AlignAbsolute keeps left and right literal whatever the layout direction.
    alinhar(AcEsquerda, Qt::AlignLeft | Qt::AlignAbsolute);
    alinhar(AcCentro, Qt::AlignHCenter);
    alinhar(AcDireita, Qt::AlignRight | Qt::AlignAbsolute);
    alinhar(AcJustificado, Qt::AlignJustify);
}

void TBarraTextoRico::Editar(QTextEdit* editor)
{
    // Drops every connection from the previous editor to this toolbar, so its cursor no longer
    // drives the controls.
    if (FEditor)
        disconnect(FEditor, nullptr, this, nullptr);
    FEditor = editor;
    if (FEditor) {
        connect(FEditor, &QTextEdit::currentCharFormatChanged, this, &TBarraTextoRico::Atualizar);
        connect(FEditor, &QTextEdit::cursorPositionChanged, this, &TBarraTextoRico::Atualizar);
    }
    // Syncs the controls at once; with a null editor they keep their last state.
    Atualizar();
}

void TBarraTextoRico::Aplicar(const QTextCharFormat& formato)
{
    if (!FEditor)
        return;
    QTextCursor c = FEditor->textCursor();
    // Without a selection the word under the cursor is formatted, e.g. Bold with the cursor inside
    // "texto" bolds the whole word.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(formato);
    // Also merged into the current format so text typed next carries it.
    FEditor->mergeCurrentCharFormat(formato);
    FEditor->setFocus();
}

void TBarraTextoRico::Atualizar()
{
    if (!FEditor)
        return;
    const QTextCharFormat f = FEditor->currentCharFormat();
    // Heavier weights than Bold also show as bold.
    AcNegrito->setChecked(f.fontWeight() >= QFont::Bold);
    AcItalico->setChecked(f.fontItalic());
    AcSublinhado->setChecked(f.fontUnderline());
    const QFont fonte = f.font();
    {
        // Blocked so the combos emit no signals while they follow the cursor.
        QSignalBlocker b1(CmbFonte), b2(CmbTamanho);
        CmbFonte->setCurrentFont(fonte);
        // A format without a point size has pointSizeF -1, so 10 is shown instead.
        CmbTamanho->setEditText(QString::number(fonte.pointSizeF() > 0 ? fonte.pointSizeF() : 10));
    }
    // Tested in order centre, right, justify; anything else, left included, checks Esquerda.
    const Qt::Alignment a = FEditor->alignment();
    (a & Qt::AlignHCenter ? AcCentro : a & Qt::AlignRight ? AcDireita : a & Qt::AlignJustify ? AcJustificado : AcEsquerda)->setChecked(true);
}
