#!/usr/bin/env python3
"""Checks that the programs write the very bytes they wrote before.

Every file the programs write is hashed (SHA-256) and compared with the
hashes kept in bench/impronte.txt, which a build of the earlier programs
wrote:
- genera_scenario in a fresh folder: its six files, which must also equal
  the golden files of the tests (src/shell/testdata, src/documents/testdata);
- scenario compila on the largest scenario (bench/scenario_massimo.py), with
  and without the route plan (with it into a folder that is already there,
  so that the plan's file is made while the texts are compiled);
- scenario compila, with and without the plan, on every input of the
  compile's fuzz corpus and kept reproducers (fuzz/corpus/fuzz_compila,
  fuzz/regressions/fuzz_compila: the route text, a NUL byte, the service
  text), with its exit status.

An input with no kept hash is counted and not compared. A change of bytes
that is meant is kept with --salva, after reading why the bytes changed.

Usage: impronte.py BUILD_DIR [--salva]   exit status 1 on any difference
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import scenario_massimo

RADICE = Path(__file__).resolve().parent.parent
IMPRONTE = RADICE / "bench" / "impronte.txt"
NOME = "Vela_Colle Ombra"
TRENO = "40318"
GOLDEN = {
    f"{NOME}_linea.dat": RADICE / "src/shell/testdata" / f"{NOME}_linea.dat",
    f"{NOME}_{TRENO}.sim": RADICE / "src/shell/testdata" / f"{NOME}_{TRENO}.sim",
    f"{NOME}_{TRENO}.dat": RADICE / "src/shell/testdata" / f"{NOME}_{TRENO}.dat",
    f"{NOME}_{TRENO}_rallentamenti.txt": RADICE / "src/documents/testdata/rallentamenti.txt",
    f"{NOME}_{TRENO}_scheda_treno.txt": RADICE / "src/documents/testdata/scheda_treno.txt",
}


def impronta(percorso):
    return hashlib.sha256(percorso.read_bytes()).hexdigest()


def impronte_cartella(cartella):
    """name -> hash of every file in the folder."""
    return {p.name: impronta(p) for p in sorted(cartella.iterdir()) if p.is_file()}


def senza_fsync(build):
    # The flushes change no byte; without them the check takes seconds.
    return dict(os.environ, LD_PRELOAD=str(build / "bench" / "senza_fsync.so"))


def generatore(build, radice, trovate, golden_diversi):
    cartella = radice / "genera"
    cartella.mkdir()
    shutil.copy2(build / "bin" / "genera_scenario", cartella)
    stato = subprocess.run([str(cartella / "genera_scenario")], cwd=cartella, env=senza_fsync(build),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    trovate["genera_scenario", "stato"] = str(stato)
    (cartella / "genera_scenario").unlink()
    for nome, valore in impronte_cartella(cartella).items():
        trovate["genera_scenario", nome] = valore
    for nome, golden in GOLDEN.items():
        file = cartella / nome
        if not file.exists() or file.read_bytes() != golden.read_bytes():
            golden_diversi.append(f"genera_scenario: {nome} differs from {golden.relative_to(RADICE)}")
    shutil.rmtree(cartella)


def compila(build, radice, caso, linea, servizio, trovate):
    """scenario compila on two texts, with and without the plan. With the
    plan into a folder that is there, where the plan's file is made while
    the texts are compiled; without it into one the compile creates."""
    for opzioni, etichetta in (([], "j1"), (["--senza-piano"], "j0")):
        uscita = radice / "uscita"
        if etichetta == "j1":
            uscita.mkdir()
        comando = [str(build / "bin" / "scenario"), "compila", "--linea", str(linea), "--servizio",
                   str(servizio), "--uscita", str(uscita), *opzioni]
        stato = subprocess.run(comando, cwd=radice, env=senza_fsync(build), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        trovate[f"{caso} {etichetta}", "stato"] = str(stato)
        if uscita.exists():
            for nome, valore in impronte_cartella(uscita).items():
                trovate[f"{caso} {etichetta}", nome] = valore
            shutil.rmtree(uscita)


def corpus(build, radice, trovate):
    for cartella in ("corpus", "regressions"):
        for ingresso in sorted((RADICE / "fuzz" / cartella / "fuzz_compila").iterdir()):
            bytes_ = ingresso.read_bytes()
            linea, _, servizio = bytes_.partition(b"\0")
            (radice / "linea.txt").write_bytes(linea)
            (radice / "servizio.txt").write_bytes(servizio)
            compila(build, radice, f"fuzz/{cartella}/{ingresso.name}", radice / "linea.txt",
                    radice / "servizio.txt", trovate)


def tutte(build):
    trovate = {}
    golden_diversi = []
    with tempfile.TemporaryDirectory(prefix="scenario-impronte-") as temporanea:
        radice = Path(temporanea)
        generatore(build, radice, trovate, golden_diversi)
        testi = radice / "testi"
        testi.mkdir()
        compila(build, testi, "predefiniti", RADICE / "src/route/testdata/linea.txt",
                RADICE / "src/service/testdata/servizio.txt", trovate)
        scenario_massimo.scrivi_scenario(radice / "massimo")
        compila(build, testi, "massimo", radice / "massimo" / "linea.txt", radice / "massimo" / "servizio.txt",
                trovate)
        corpus(build, testi, trovate)
    return trovate, golden_diversi


def leggi_impronte():
    kept = {}
    if IMPRONTE.exists():
        for riga in IMPRONTE.read_text(encoding="utf-8").splitlines():
            if riga and not riga.startswith("#"):
                corsa, file, valore = riga.split("\t")
                kept[corsa, file] = valore
    return kept


def main():
    argomenti = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argomenti.add_argument("build")
    argomenti.add_argument("--salva", action="store_true", help="keep the hashes found as the reference")
    opzioni = argomenti.parse_args()
    build = Path(opzioni.build).resolve()
    trovate, golden_diversi = tutte(build)
    if opzioni.salva:
        righe = ["# Hashes of every file the programs write, per input: bench/impronte.py"]
        righe += [f"{corsa}\t{file}\t{valore}" for (corsa, file), valore in sorted(trovate.items())]
        IMPRONTE.write_text("\n".join(righe) + "\n", encoding="utf-8")
        print(f"bytes: {len(trovate)} hashes kept in {IMPRONTE.relative_to(RADICE)}")
        return 1 if golden_diversi else 0

    kept = leggi_impronte()
    diversi = [c for c in sorted(trovate) if c in kept and kept[c] != trovate[c]]
    corse = {corsa for corsa, _ in trovate}
    mancanti = [c for c in sorted(kept) if c not in trovate and c[0] in corse]
    nuovi = [c for c in trovate if c not in kept]
    for messaggio in golden_diversi:
        print(f"bytes: {messaggio}")
    for corsa, file in diversi:
        print(f"bytes: {corsa}: {file}: {trovate[corsa, file]}, kept {kept[corsa, file]}")
    for corsa, file in mancanti:
        print(f"bytes: {corsa}: {file}: not written any more")
    print(f"bytes: {len(trovate) - len(nuovi)} files and exit statuses of {len(corse)} runs compared with "
          f"{IMPRONTE.relative_to(RADICE)}: {len(diversi) + len(mancanti)} differ"
          + (f"; {len(nuovi)} new, not compared" if nuovi else "")
          + ("; golden files differ" if golden_diversi else ""))
    return 1 if diversi or mancanti or golden_diversi else 0


if __name__ == "__main__":
    sys.exit(main())
