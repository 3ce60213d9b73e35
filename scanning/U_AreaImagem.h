#pragma once

#include <QImage>
#include <QLabel>
#include <QScrollArea>

// A picture in a scroll box: fitted to the window, at its own size or at a chosen
// size, and dragged with the left button to pan.
class TAreaImagem : public QScrollArea {
    Q_OBJECT
public:
    explicit TAreaImagem(QWidget* parent = nullptr);

    const QImage& Imagem() const { return FImagem; }
    bool Vazia() const { return FImagem.isNull(); }
    // Shows a new picture fitted to the window.
    void DefinirImagem(const QImage& imagem);
    // Replaces the picture keeping the way it is shown (a rotation).
    void TrocarImagem(const QImage& imagem);
    void Limpar() { DefinirImagem({}); }

    // "Mais" / "Menos": 50 pixels more or less in width and height.
    void Mais() { Redimensionar(50); }
    void Menos() { Redimensionar(-50); }
    void Original();
    void Ajustar();
    QSize TamanhoExibido() const { return FRotulo->size(); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class TModo { Ajustar, Original, Tamanho };
    void Redimensionar(int delta);
    void Exibir();

    QLabel* FRotulo;
    QImage FImagem;
    TModo FModo = TModo::Ajustar;
    QSize FTamanho;
    QPoint FUltimo;
    bool FArrastando = false;
};
