#pragma once

#include <QString>

// The session record: who is signed in, at which unit, with which permissions.
// Identities are kept as decimal text; code that builds SQL binds them as values.
class TParametrosSQL {
public:
    QString FDiretorio_Executavel;   // folder of the executable, with a trailing separator
    QString FServidor;
    QString FUsuario_Banco;
    QString FSenha_Banco;
    QString FNome_Micro;
    QString FOrdem_Usuario = QStringLiteral("-1");
    QString FCodigo_Usuario;
    QString FApelido_Usuario;
    QString FNome_Usuario;
    QString FSenha_Usuario;
    QString FTipo_Usuario;
    QString FOrdem_Unidade_Logada = QStringLiteral("0");
    QString FOrdem_Unidade_Usuario = QStringLiteral("0");
    QString FNome_Unidade;
    QString FInativo_Unidade = QStringLiteral("False");
    QString FOrdem_Caixa = QStringLiteral("-1");
    QString FOrdem_Perfil;
    QString FNome_Perfil;
    bool FCadastraUsuario_Perfil = false;
    bool FCadastraPaciente_Perfil = false;
    bool FCadastroBasico_Perfil = false;
    bool FParametrosTela_Perfil = false;
    bool FPreConsulta_Perfil = false;
    bool FEdita_Pagamento = false;
    bool FAdministrador = false;
    bool FGeradorRelatorios = false;      // report templates (Administrador has it too)
    bool FDentista = false;
    bool FAtendimento_Perfil = false;
    bool FDigitalizaFichaCliente_Perfil = false;
    bool FExibirTelaChamado = false;      // the reception's calls panel

    // Not part of the signed-in user: where the data root is (instance folders, Doc/, tmp/).
    QString FRaiz_Dados;
    // The Config.ini in use (beside the executable unless --config named another).
    QString FArquivo_Config;

    bool Logado() const { return FOrdem_Usuario != QStringLiteral("-1"); }
    int OrdemUsuario() const { return FOrdem_Usuario.toInt(); }
    int OrdemUnidadeLogada() const { return FOrdem_Unidade_Logada.toInt(); }
    // Clears everything the sign-in filled (lock and sign-out).
    void LimparUsuario();
};
