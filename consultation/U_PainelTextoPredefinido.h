#pragma once

#include "uTextosPredefinidos.h"

#include <QFrame>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;
class TConexao;

// "Busca Texto Pré-Definido": types on the left, the titles of the chosen type with a
// client-side search, a preview, and "CONFIRMAR" handing the chosen text back.
class TPainelTextoPredefinido : public QFrame {
    Q_OBJECT
public:
    TPainelTextoPredefinido(TConexao& conexao, QWidget* parent);

    // Reloads the types and shows the panel.
    void Abrir();
    void SelecionarTipo(int linha);
    void SelecionarTitulo(int linha);
    void Confirmar();

    QListWidget* ListTipos;
    QLineEdit* EdtBuscar;
    QTableWidget* DBGridTitulos;
    QTextEdit* RichPrevia;
    QPushButton* BtnConfirmar;
    QPushButton* BtnFechar;

signals:
    // The chosen text, empty for a title without a body; the panel has hidden itself.
    void Escolhido(const QByteArray& rtf);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Filtrar();
    TTextosPredefinidos FTextos;
    QList<TTipoTexto> FTipos;
    QList<TTextoPredefinido> FCarregados;
    QList<TTextoPredefinido> FVisiveis;
};
