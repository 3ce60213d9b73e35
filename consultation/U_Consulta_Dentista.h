#pragma once

#include "app/uContexto.h"
#include "uOdontogramas.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QColor;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TF_HistoricoDente;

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

    // The tooth drawn at a point (its crown or its faces), 0 when none.
    int DenteEm(const QPointF& p) const;
    // The tooth last clicked, 0 when none; drawn highlighted.
    int DenteSelecionado() const { return FSelecionado; }
    void Selecionar(int dente);

    // The set drawn: the 32 permanent teeth or the 20 deciduous ones.
    void MostrarDeciduos(bool sim);
    bool Deciduos() const { return FDeciduos; }
    const QList<int>& DentesMostrados() const { return FDentes; }

    std::function<TOdontograma::TTipo()> Tipo;
    // Extra tooltip lines for a tooth (face -1) or one of its faces; empty: none.
    std::function<QString(int dente, int face)> Detalhe;
    // Offers "Histórico do dente" on a tooth's context menu when true.
    bool MenuHistorico = false;

signals:
    void Alterado();
    void DenteSelecionadoAlterado(int dente);
    void HistoricoPedido(int dente);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Cell of a tooth: column 0-15 from the patient's right, row 0 upper, 1 lower.
    QRectF Celula(int dente) const;
    int FaceEm(int dente, const QPointF& p) const;
    TOdontograma& FOdontograma;
    int FSelecionado = 0;
    bool FDeciduos = false;
    QList<int> FDentes;
};

// "Consulta Dentista": the chart of the permanent or the deciduous teeth (the latter
// first for a patient under 12), marked by clicks with the type chosen. Unless "Gravar Odontograma" stores them, the marks are a visual aid of this
// consultation: closing discards them. Bound to a consultation (Vincular) it opens with
// the patient's chart as of that consultation and can show a tooth's history.
class TF_Consulta_Dentista : public QWidget {
    Q_OBJECT
public:
    explicit TF_Consulta_Dentista(QWidget* parent = nullptr);

    // Binds the window to a consultation and loads the patient's saved chart.
    void Vincular(const TContexto& contexto, int consulta, const QString& paciente);
    int Consulta() const { return FConsulta; }

    TOdontograma& Odontograma() { return FOdontograma; }
    void MostrarQuadrante(int quadrante);
    // "Gravar Odontograma"; false when refused or failed (the user was told).
    bool Gravar();
    // "Histórico do dente" of a tooth, shown over this window.
    void AbrirHistoricoDente(int dente);
    TF_HistoricoDente* HistoricoDente() const;
    // Tooltip lines of a tooth (face -1) or face: each mark with its date and professional.
    QString Detalhe(int dente, int face) const;
    bool Alterado() const { return FAlterado; }

    QComboBox* CBoxTipoMarcacao;
    TAreaOdontograma* Area;
    QToolButton* BtnQuadrante[4];
    QWidget* PnlQuadrante;
    QLabel* LblQuadrante;
    QLabel* LblPaciente;
    QLabel* LblSituacao;
    QPushButton* BtnGravarOdontograma;
    QPushButton* BtnHistoricoDente;
    QComboBox* CBoxDenticao;       // "Permanente" / "Decídua"
    QLabel* LblLegenda;

private:
    void Carregar();
    void Situacao(const QString& texto, const QColor& cor);

    TOdontograma FOdontograma;
    std::optional<TContexto> FContexto;
    int FConsulta = -1;
    int FPaciente = -1;
    QHash<QString, TOrigemMarca> FOrigens;
    bool FAlterado = false;
    bool FDenticaoEscolhida = false;   // by the user: kept over reloads
    QPointer<TF_HistoricoDente> FHistorico;
};
