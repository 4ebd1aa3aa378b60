;;; emacs_test.el --- scenario-mode in Debian's Emacs  -*- lexical-binding: t -*-

;; Run by emacs_test.sh in `emacs --batch', with these in the environment:
;; SCENARIO (the tool), CARTELLA (the built-in texts, the route text with a
;; misspelled keyword, the service text with a signal in a taken cell),
;; TIPI (the line-kind tables as JSON, from tipi_riga_json). Each part says
;; what it checked; a failure ends Emacs with status 1.

;;; Code:

(require 'scenario-mode)
(require 'json)
(require 'cl-lib)

(defvar prova-falliti 0)

(defun prova (vero formato &rest argomenti)
  "Count a failure when VERO is nil, saying FORMATO with ARGOMENTI."
  (unless vero
    (setq prova-falliti (1+ prova-falliti))
    (message "FALLITO: %s" (apply #'format formato argomenti))))

(defconst prova-cartella (file-name-as-directory (getenv "CARTELLA")))
(defconst prova-linea (concat prova-cartella "Vela_Colle Ombra_linea.txt"))
(defconst prova-servizio (concat prova-cartella "Vela_Colle Ombra_40318-.txt"))

(defun prova-faccia (genere testo cosa)
  "The face of the last COSA in TESTO, a text of GENERE, in scenario-mode."
  (with-temp-buffer
    (insert testo)
    (setq buffer-file-name (if (eq genere 'linea) "/p/prova_linea.txt" "/p/prova_1-.txt"))
    (scenario-mode)
    (font-lock-ensure)
    (goto-char (point-max))
    (if (search-backward cosa nil t)
        (get-text-property (point) 'face)
      'assente)))

;;;; Every line kind of the tables gets the keyword's face, in its section only

(defun prova-riga (tipo scritta)
  "A line of TIPO written with keyword SCRITTA, sevens for its values.
No line of the texts around it is written so."
  (concat scritta (apply #'concat (make-list (alist-get 'campi tipo) ", 7"))))

(defun prova-testo (testo sezione righe)
  "A text of TESTO (`linea' or `servizio') with RIGHE in SEZIONE."
  (if (eq testo 'servizio)
      (concat "[generale]\n" (string-join righe "\n") "\n")
    (concat "[generale]\nlunghezza percorso, 40000\n"
            (if (equal sezione "generale") (concat (string-join righe "\n") "\n") "")
            "[pendenze]\npendenza, 0, 0\n"
            (if (equal sezione "oggetti") (concat (string-join righe "\n") "\n") ""))))

(defun prova-tipi ()
  (let* ((json-object-type 'alist) (json-array-type 'list) (json-key-type 'symbol)
         (tabelle (json-read-file (getenv "TIPI")))
         (tipi 0))
    (dolist (testo '(linea servizio))
      (dolist (tipo (alist-get 'tipi (alist-get testo tabelle)))
        (let* ((scritta (alist-get 'scritta tipo))
               (sezione (alist-get 'sezione tipo))
               (maiuscole (eq (alist-get 'maiuscole tipo) t))
               (altra (if (equal sezione "generale") "oggetti" "generale")))
          (setq tipi (1+ tipi))
          (prova (eq (prova-faccia testo (prova-testo testo sezione (list (prova-riga tipo scritta)))
                                   (prova-riga tipo scritta))
                     'font-lock-keyword-face)
                 "%s `%s' has no keyword face in its section" testo scritta)
          ;; Letter case, as the compile compares it.
          (let ((maiuscola (upcase scritta)))
            (prova (eq (eq (prova-faccia testo (prova-testo testo sezione (list (prova-riga tipo maiuscola)))
                                         (prova-riga tipo maiuscola))
                           'font-lock-keyword-face)
                       (not maiuscole))
                   "`%s': letter case %s" maiuscola (if maiuscole "counts" "does not count")))
          ;; A keyword of the route's general section in its object part, and
          ;; the other way round, is ignored by the compile.
          (when (eq testo 'linea)
            (prova (not (eq (prova-faccia testo (prova-testo testo altra (list (prova-riga tipo scritta)))
                                        (prova-riga tipo scritta))
                            'font-lock-keyword-face))
                   "`%s' has the keyword face in the %s part" scritta altra))
          ;; Before [generale] nothing is read.
          (prova (not (eq (prova-faccia testo (concat (prova-riga tipo scritta) "\n[generale]\n")
                                        (prova-riga tipo scritta))
                          'font-lock-keyword-face))
                 "`%s' has the keyword face before [generale]" scritta))))
    (message "font-lock: %d line kinds of the tables, each in its section" tipi)))

;;;; The built-in texts: every line coloured as what it is

(defun prova-testi-predefiniti ()
  (let ((righe 0))
    (dolist (file (list prova-linea prova-servizio))
      (with-temp-buffer
        (insert-file-contents file)
        (setq buffer-file-name file)
        (scenario-mode)
        (font-lock-ensure)
        (goto-char (point-min))
        (while (not (eobp))
          (skip-chars-forward " \t")
          (let* ((riga (buffer-substring-no-properties (point) (line-end-position)))
                 (faccia (get-text-property (point) 'face))
                 (attesa (cond ((string-match-p "\\`\\[" riga) 'font-lock-function-name-face)
                               ((string-match-p "\\`[^,]*-" riga) 'font-lock-comment-face)
                               (t 'font-lock-keyword-face))))
            (unless (string-empty-p (string-trim riga))
              (setq righe (1+ righe))
              ;; pendnza: the misspelled keyword, which the compile ignores too.
              (prova (if (string-prefix-p "pendnza" riga) (null faccia) (eq faccia attesa))
                     "%s:%d: `%s' has %s" (file-name-nondirectory file) (line-number-at-pos) riga faccia)))
          (forward-line 1))))
    (prova (eq (prova-faccia 'servizio "[generale]\nsegnale, 6000, 2\n" "6000") 'font-lock-constant-face)
           "a number has no constant face")
    (message "font-lock: %d lines of the built-in texts" righe)))

;;;; Compilation mode: errore, avviso and nota with their severities

(defun prova-compilazione ()
  ;; C-c C-c in the route text: `scenario controlla' on it and the service
  ;; text beside it, in compilation-mode.
  (let* ((scenario-programma (getenv "SCENARIO"))
         (buffer (with-current-buffer (find-file-noselect prova-linea)
                   (scenario-controlla)))
         (trovati nil))
    (with-current-buffer buffer
      (while (get-buffer-process buffer) (accept-process-output nil 0.05))
      (compilation--ensure-parse (point-max))
      (let ((punto (point-min)))
        (while (setq punto (next-single-property-change punto 'compilation-message))
          (let ((messaggio (get-text-property punto 'compilation-message)))
            (when messaggio
              (let ((luogo (compilation--message->loc messaggio)))
                (push (format "%s %s:%s:%s"
                              (pcase (compilation--message->type messaggio) (2 "E") (1 "W") (0 "I"))
                              (caar (compilation--loc->file-struct luogo))
                              (compilation--loc->line luogo) (compilation--loc->col luogo))
                      trovati))))))
      (kill-buffer buffer))
    (setq trovati (delete-dups (nreverse trovati)))
    (prova (equal trovati '("W Vela_Colle Ombra_linea.txt:43:1"
                            "E Vela_Colle Ombra_40318-.txt:33:13"
                            "I Vela_Colle Ombra_40318-.txt:32:13"))
           "compilation found %S" trovati)
    (message "compilation-mode: %s" (string-join trovati ", "))))

;;;; Eglot: the diagnostics of `scenario lsp' in flymake

(defun prova-eglot ()
  (require 'eglot)
  (let ((scenario-programma (getenv "SCENARIO"))
        ;; The folder is the project, as a folder without version control.
        (project-find-functions (list (lambda (cartella) (cons 'transient cartella))))
        (buffer (find-file-noselect prova-linea))
        (diagnostiche nil))
    (with-current-buffer buffer
      (prova (eq major-mode 'scenario-mode) "the route text opened in %s" major-mode)
      (apply #'eglot (eglot--guess-contact))
      (let ((fine (+ (float-time) 30)))
        (while (and (null diagnostiche) (< (float-time) fine))
          (accept-process-output nil 0.05)
          (flymake-start)
          (setq diagnostiche (flymake-diagnostics))))
      (prova (= (length diagnostiche) 1) "eglot gave %d diagnostics" (length diagnostiche))
      (when diagnostiche
        (let ((d (car diagnostiche)))
          (prova (= (line-number-at-pos (flymake-diagnostic-beg d)) 43) "the diagnostic is at line %d"
                 (line-number-at-pos (flymake-diagnostic-beg d)))
          (prova (eq (flymake-diagnostic-type d) 'eglot-warning) "the diagnostic's type is %s"
                 (flymake-diagnostic-type d))
          (prova (string-match-p "`pendnza'\\|`pendnza`" (flymake-diagnostic-text d)) "the diagnostic says %s"
                 (flymake-diagnostic-text d))
          (message "eglot: %d:%s %s" (line-number-at-pos (flymake-diagnostic-beg d))
                   (flymake-diagnostic-type d) (flymake-diagnostic-text d))))
      (let ((server (eglot-current-server)))
        (when server
          (eglot-shutdown server)
          (prova (not (process-live-p (jsonrpc--process server))) "the server is still running"))))))

(prova-tipi)
(prova-testi-predefiniti)
(prova-compilazione)
(prova-eglot)
(kill-emacs (if (= prova-falliti 0) 0 1))

;;; emacs_test.el ends here
