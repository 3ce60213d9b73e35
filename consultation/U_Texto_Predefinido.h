#pragma once

#include "app/uContexto.h"
#include "uTextosPredefinidos.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QToolButton;

// "Texto Pré-Definido": types, the titles of each type with their public flag, and
// each text's rich-text body. Reached from the main menu and from the consultation
// screen. One instance; closing discards it.
class TF_Texto_Predefinido : public QWidget {
    Q_OBJECT
public:
    explicit TF_Texto_Predefinido(TContexto contexto, QWidget* parent = nullptr);

    void SelecionarTipo(int linha);
    void LancarTipo();
    void ExcluirTipo();
    void SelecionarTexto(int linha);
    void LancarTitulo();
    void ExcluirTexto();
    void GravarTexto();
    void CancelarEdicao();
    // Double click or "Editar": titles and the public flag become editable in the grid.
    void EditarGrade();
    // The body changed: shows the save and cancel buttons.
    void Alterado();

    int TipoAtual() const;
    int TextoAtual() const;

    QTableWidget* DBGridTipo;
    QLineEdit* EdtTipo;
    QPushButton* BtnLancarTipo;
    QPushButton* BtnExcluirTipo;
    QTableWidget* DBGridTitulo;
    QLineEdit* EdtTitulo;
    QPushButton* BtnLancarTitulo;
    QPushButton* BtnExcluirTitulo;
    QPushButton* BtnEditar;
    QTextEdit* RichTexto;
    QToolButton* ImgGrava;
    QToolButton* ImgCancelar;

private:
    void ListarTipos();
    void ListarTextos(int tipo, int selecionar = -1);
    void Falha(const QString& mensagem);
    void GradeAlterada(int linha, int coluna);

    TContexto FContexto;
    TTextosPredefinidos FTextos;
    QList<TTipoTexto> FTipos;
    QList<TTextoPredefinido> FLista;
    bool FPreenchendo = false;
};
