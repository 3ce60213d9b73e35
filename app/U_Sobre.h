#pragma once

#include <QDialog>

// "Sobre": product, version, maker, server and database engine.
class TF_Sobre : public QDialog {
    Q_OBJECT
public:
    TF_Sobre(const QString& servidor, const QString& motor, QWidget* parent = nullptr);
};
