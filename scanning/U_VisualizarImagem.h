#pragma once

#include "app/uContexto.h"
#include "scanning/uDigitalizacao.h"

#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

class TAreaImagem;

// "Visualizar Imagem": one stored picture with zoom, pan and rotation; the turned
// picture can be stored back ("Salvar Posição da Imagem").
class TF_VisualizarImagem : public QDialog {
    Q_OBJECT
public:
    TF_VisualizarImagem(TContexto contexto, int ordemDigitalizacao, const QString& observacao, QWidget* parent = nullptr);

    void Carregar();
    void Girar();
    void SalvarPosicao();
    TAreaImagem* AreaImagem() const { return FArea; }

    QToolButton* BtnMais;
    QToolButton* BtnMenos;
    QToolButton* BtnOriginal;
    QToolButton* BtnAjustar;
    QToolButton* ImgGirarImagem;
    QToolButton* BtnSalvarPosicao;
    QLineEdit* EdtObservacao;

signals:
    void PosicaoSalva();

private:
    TContexto FContexto;
    TDigitalizacoes FRegras;
    int FOrdem;
    TAreaImagem* FArea;
};
