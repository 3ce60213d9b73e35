#pragma once

#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

// The "Novo Chat" pop-up: slides up at the right edge to just above the task bar,
// stays 6 s (the program keeps working), slides down and closes.
class TFrmNovoChat : public QWidget {
    Q_OBJECT
public:
    TFrmNovoChat(const QString& de, const QString& para, int permanenciaMs = 6000, QWidget* parent = nullptr);

    // Starts the slide in; the window closes itself at the end.
    void Mostrar();
    QLabel* LblDe;
    QLabel* LblPara;

signals:
    void Fechado();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Cor(const QString& cor);
    void Descer();
    QRect Area() const;

    QPropertyAnimation* FAnimacao;
    QTimer FPermanencia;
    bool FFechado = false;
};
