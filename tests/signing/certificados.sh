# Throw-away certificate authority and professional certificates, made with the openssl
# command in the folder $1: ac.pem, profissional.p12 (senha "segredo"), vencido.p12,
# sem-chave.p12 (the certificate only), outro.p12 (another professional, same password),
# san.p12 (self-signed; the CPF only in the ICP-Brasil other name, as birth date + CPF).
fazer_certificados() {
  local d=$1
  mkdir -p "$d/ac-db"
  : > "$d/ac-db/index.txt"
  cat > "$d/ac.cnf" <<CNF
[ca]
default_ca = ac
[ac]
database = $d/ac-db/index.txt
new_certs_dir = $d/ac-db
serial = $d/ac-db/serial
default_md = sha256
policy = livre
unique_subject = no
copy_extensions = none
x509_extensions = usuario
[livre]
commonName = supplied
[usuario]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation
[req]
distinguished_name = dn
[dn]
CNF
  echo 1000 > "$d/ac-db/serial"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$d/ac.key" -out "$d/ac.pem" -days 30 \
    -subj "/CN=AC Teste Quelvora" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null || return 1
  local nome
  for nome in profissional vencido outro; do
    local cn="DRA ANA TESTE:12345678909"
    [ $nome = outro ] && cn="DR OUTRO TESTE:98765432100"
    openssl req -new -newkey rsa:2048 -nodes -keyout "$d/$nome.key" -out "$d/$nome.csr" \
      -subj "/CN=$cn" 2>/dev/null || return 1
  done
  openssl ca -batch -config "$d/ac.cnf" -cert "$d/ac.pem" -keyfile "$d/ac.key" -in "$d/outro.csr" \
    -out "$d/outro.pem" -days 10 -notext 2>/dev/null || return 1
  openssl pkcs12 -export -inkey "$d/outro.key" -in "$d/outro.pem" -certfile "$d/ac.pem" \
    -out "$d/outro.p12" -passout pass:segredo || return 1
  openssl ca -batch -config "$d/ac.cnf" -cert "$d/ac.pem" -keyfile "$d/ac.key" -in "$d/profissional.csr" \
    -out "$d/profissional.pem" -days 10 -notext 2>/dev/null || return 1
  openssl ca -batch -config "$d/ac.cnf" -cert "$d/ac.pem" -keyfile "$d/ac.key" -in "$d/vencido.csr" \
    -out "$d/vencido.pem" -startdate 20200101000000Z -enddate 20210101000000Z -notext 2>/dev/null || return 1
  openssl pkcs12 -export -inkey "$d/profissional.key" -in "$d/profissional.pem" -certfile "$d/ac.pem" \
    -out "$d/profissional.p12" -passout pass:segredo || return 1
  openssl pkcs12 -export -inkey "$d/vencido.key" -in "$d/vencido.pem" -certfile "$d/ac.pem" \
    -out "$d/vencido.p12" -passout pass:segredo || return 1
  openssl pkcs12 -export -nokeys -in "$d/profissional.pem" -certfile "$d/ac.pem" \
    -out "$d/sem-chave.p12" -passout pass:segredo || return 1
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$d/san.key" -out "$d/san.pem" -days 10 \
    -subj "/CN=DRA ANA COM SAN" \
    -addext "subjectAltName=otherName:2.16.76.1.3.1;OCTETSTRING:010119801234567890900000000000" 2>/dev/null || return 1
  openssl pkcs12 -export -inkey "$d/san.key" -in "$d/san.pem" -out "$d/san.p12" -passout pass:segredo || return 1
}
