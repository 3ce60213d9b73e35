#pragma once

#include "uOdontograma.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

// The drawn chart: each tooth a crown with its number and, towards the bite line, its
// five faces; everything scales with the widget.
class TAreaOdontograma : public QWidget {
    Q_OBJECT
public:
    TAreaOdontograma(TOdontograma& odontograma, QWidget* parent = nullptr);

    // Where a tooth and its faces are drawn now.
    QRectF RetanguloDente(int dente) const;
    QRectF RetanguloFaces(int dente) const;
    // The point of a face, for clicks (tests).
    QPointF PontoFace(int dente, TOdontograma::TFace face) const;

    std::function<TOdontograma::TTipo()> Tipo;

signals:
    void Alterado();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Cell of a tooth: column 0-15 from the patient's right, row 0 upper, 1 lower.
    QRectF Celula(int dente) const;
    int FaceEm(int dente, const QPointF& p) const;
    TOdontograma& FOdontograma;
};

// "Consulta Dentista": the chart of the permanent teeth, marked by clicks with the type
// chosen. The marks are a visual aid of this consultation: closing discards them.
class TF_Consulta_Dentista : public QWidget {
    Q_OBJECT
public:
    explicit TF_Consulta_Dentista(QWidget* parent = nullptr);

    TOdontograma& Odontograma() { return FOdontograma; }
    void MostrarQuadrante(int quadrante);

    QComboBox* CBoxTipoMarcacao;
    TAreaOdontograma* Area;
    QToolButton* BtnQuadrante[4];
    QWidget* PnlQuadrante;
    QLabel* LblQuadrante;

private:
    TOdontograma FOdontograma;
};
