#!/usr/bin/env python3
"""Peak memory of the tool on hostile texts of 10 and 100 MB.

Whatever a text holds, the commands that read it keep their memory bounded
by it: at most three times the text's size and 64 MiB. Each run is one of
the attacks that once took gigabytes:

- fields: the built-in route text with 5 or 50 million fields "x," in its
  object part (`controlla` 56 MB, `vedi` 3.2 GB on 10 MB);
- comments: the built-in route text with a million comment lines of 100
  bytes (`vedi` 3.9 GB, `lsp` 3.4 GB on 100 MB);

through `controlla`, `vedi` and the language server (`lsp`): the text
opened in the editor, the text opened and replaced by five whole new texts
of its size, and the text as a partner on the disk beside an open service
text. The server is driven by a stream of frames on its standard input; a
hover after each change makes it compile at once.

Every run is started, timed and measured by bench/cronometro.cc.

Usage: memoria_testi.py BUILD_DIR   exit status 1 when a target is missed
"""

import json
import shutil
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

RADICE = Path(__file__).resolve().parent.parent
MIB = 2**20
LINEA = "Vela_Colle Ombra_linea.txt"
SERVIZIO = "Vela_Colle Ombra_40318-.txt"


def testo_ostile(genere, mega):
    """The built-in route text with `mega` MB of fields or of comment lines before its end."""
    base = (RADICE / "src/route/testdata/linea.txt").read_bytes()
    fine = base.index(b"[fine]")
    if genere == "campi":
        riempito = b"x," * (mega * 1_000_000 // 2)
    else:
        riempito = (b"- " + b"c" * 96 + b"\r\n") * (mega * 10_000)
    return base[:fine] + riempito + base[fine:]


def target(byte):
    return 3 * byte + 64 * MIB


def cronometrato(build, comando, ingresso=None):
    """Runs a command under cronometro; its peak resident bytes."""
    risultato = build / "memoria_testi.txt"
    processo = subprocess.Popen([str(build / "bin" / "cronometro"), str(risultato), *comando],
                                stdin=subprocess.PIPE if ingresso else subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if ingresso:
        # Frames are written as the server takes them; its answers go nowhere.
        scrittore = threading.Thread(target=lambda: scrivi_cornici(processo.stdin, ingresso))
        scrittore.start()
    errori = processo.stderr.read()
    processo.wait()
    if ingresso:
        scrittore.join()
    if processo.returncode not in (0, 1):
        sys.exit(f"{' '.join(comando)}: exit status {processo.returncode}\n{errori.decode(errors='replace')}")
    _, kib = risultato.read_text().split()
    risultato.unlink()
    return int(kib) * 1024


def scrivi_cornici(flusso, messaggi):
    try:
        for messaggio in messaggi:
            corpo = json.dumps(messaggio, ensure_ascii=False).encode()
            flusso.write(b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo)
        flusso.close()
    except BrokenPipeError:
        pass


def sessione(uri, testo, aperto=True, modifiche=0, altro=None):
    """The frames of an editor opening a text (or `altro` beside it) and replacing it."""
    def hover(id_):
        return {"jsonrpc": "2.0", "id": id_, "method": "textDocument/hover",
                "params": {"textDocument": {"uri": uri if aperto else altro[0]},
                           "position": {"line": 1, "character": 3}}}

    yield {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}}
    yield {"jsonrpc": "2.0", "method": "initialized", "params": {}}
    if aperto:
        yield {"jsonrpc": "2.0", "method": "textDocument/didOpen",
               "params": {"textDocument": {"uri": uri, "languageId": "scenario", "version": 1,
                                           "text": testo.decode("cp1252")}}}
    else:
        yield {"jsonrpc": "2.0", "method": "textDocument/didOpen",
               "params": {"textDocument": {"uri": altro[0], "languageId": "scenario", "version": 1,
                                           "text": altro[1].decode("cp1252")}}}
    yield hover(2)
    for volta in range(modifiche):
        nuovo = testo + b" " * (volta + 1)
        yield {"jsonrpc": "2.0", "method": "textDocument/didChange",
               "params": {"textDocument": {"uri": uri, "version": 2 + volta},
                          "contentChanges": [{"text": nuovo.decode("cp1252")}]}}
        yield hover(3 + volta)
    yield {"jsonrpc": "2.0", "id": 99, "method": "shutdown"}
    yield {"jsonrpc": "2.0", "method": "exit"}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    build = Path(sys.argv[1]).resolve()
    scenario = str(build / "bin" / "scenario")
    servizio = (RADICE / "src/service/testdata/servizio.txt").read_bytes()
    righe = []
    with tempfile.TemporaryDirectory(prefix="scenario-memoria-", dir=build) as temporanea:
        radice = Path(temporanea)
        compilati = radice / "compilati"
        subprocess.run([scenario, "compila", "--linea", str(RADICE / "src/route/testdata/linea.txt"),
                        "--servizio", str(RADICE / "src/service/testdata/servizio.txt"), "--uscita",
                        str(compilati)], check=True, stdout=subprocess.DEVNULL)
        (radice / SERVIZIO).write_bytes(servizio)
        percorso = radice / LINEA
        uri = percorso.as_uri()
        for genere, mega in (("campi", 10), ("campi", 100), ("commenti", 10), ("commenti", 100)):
            testo = testo_ostile(genere, mega)
            percorso.write_bytes(testo)
            nome = f"{mega} MB of {'fields' if genere == 'campi' else 'comment lines'}"
            testi = ["--linea", str(percorso), "--servizio", str(radice / SERVIZIO)]
            righe.append((f"controlla, {nome}", len(testo),
                          cronometrato(build, [scenario, "controlla", *testi])))
            righe.append((f"vedi, {nome}", len(testo),
                          cronometrato(build, [scenario, "vedi", str(compilati), "--uscita",
                                               str(radice / "pagina.html"), *testi])))
            lsp = [scenario, "lsp", "--attesa", "0"]
            righe.append((f"lsp, {nome} opened", len(testo),
                          cronometrato(build, lsp, sessione(uri, testo))))
            if mega == 100 and genere == "commenti":
                righe.append((f"lsp, {nome} opened, replaced 5 times", len(testo),
                              cronometrato(build, lsp, sessione(uri, testo, modifiche=5))))
            if genere == "campi":
                altro = ((radice / SERVIZIO).as_uri(), servizio)
                righe.append((f"lsp, {nome} as the partner on the disk", len(testo),
                              cronometrato(build, lsp, sessione(uri, testo, aperto=False, altro=altro))))
            (radice / "pagina.html").unlink(missing_ok=True)
        shutil.rmtree(compilati)

    mancati = 0
    print(f"{'run':58} {'text':>9} {'peak':>10} {'target':>10}")
    for nome, byte, picco in righe:
        esito = "ok" if picco <= target(byte) else "MISSED"
        mancati += esito != "ok"
        print(f"{nome:58} {byte / MIB:6.1f} MiB {picco / MIB:6.1f} MiB {target(byte) / MIB:6.1f} MiB  {esito}")
    return 1 if mancati else 0


if __name__ == "__main__":
    sys.exit(main())
