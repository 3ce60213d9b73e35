#pragma once

#include <QToolBar>

class QComboBox;
class QFontComboBox;
class QTextEdit;
class QTextCharFormat;

// Formatting toolbar for a rich-text editor: font, size, bold, italic, underline,
// colour and alignment, following the cursor.
class TBarraTextoRico : public QToolBar {
    Q_OBJECT
public:
    explicit TBarraTextoRico(QWidget* parent = nullptr);
    void Editar(QTextEdit* editor);

private:
    void Aplicar(const QTextCharFormat& formato);
    void Atualizar();

    QTextEdit* FEditor = nullptr;
    QFontComboBox* CmbFonte;
    QComboBox* CmbTamanho;
    QAction *AcNegrito, *AcItalico, *AcSublinhado, *AcCor, *AcEsquerda, *AcCentro, *AcDireita, *AcJustificado;
};
