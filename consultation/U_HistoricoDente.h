#pragma once

#include "uOdontogramas.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "Histórico do dente": for each consultation that stored the tooth, oldest first,
// the marks it added and those it took away. Read-only; built from the rows it is given.
class TF_HistoricoDente : public QDialog {
    Q_OBJECT
public:
    TF_HistoricoDente(int dente, const QList<TMarcaDente>& marcas, QWidget* parent = nullptr);

    // The grid's rows as "data | face | marcação | profissional" (tests, reading).
    QStringList Linhas() const;

    QTableWidget* GridHistoricoDente;
    QLabel* LblVazio;
    QPushButton* BtnFechar;
};
