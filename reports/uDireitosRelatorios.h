#pragma once

#include <QString>

class TParametrosSQL;

// What a signed-in profile may do with report templates. Templates are SQL that runs
// against the clinic's data, so writing or testing one is a right of its own ("Gerador de
// Relatórios", which Administrador includes); the access log's report is the
// administrator's alone, however it is reached.
class TDireitosRelatorios {
public:
    explicit TDireitosRelatorios(const TParametrosSQL& sessao) : FSessao(sessao) {}

    static inline const QString RelatorioAcessos = QStringLiteral("Acessos ao Prontuário");

    // Creating, editing, deleting, moving templates and folders, and "Testar".
    bool Gerador() const;
    // Throws TErroRelatorio naming the permission when the profile lacks it.
    void ExigirGerador() const;
    // Whether the profile sees the folder in the explorer at all.
    bool PodeVerPasta(const QString& pasta) const;
    // Whether a screen's own print (the screen decides who opens it) may print `nome`.
    bool PodeImprimir(const QString& nome) const;
    void ExigirImprimir(const QString& nome) const;
    // Whether it may preview or print the template `nome` of folder `pasta` on its own.
    bool PodeAbrir(const QString& pasta, const QString& nome) const;
    // Throws TErroRelatorio when it may not.
    void ExigirAbrir(const QString& pasta, const QString& nome) const;

private:
    const TParametrosSQL& FSessao;
};
