# The two set-up commands: each installs what is missing, builds, then plays or tests.
.PHONY: run test asan bench gallery web serve-web test-web serve
run:
	@scripts/run.sh
test:
	@scripts/test.sh dev
asan:
	@scripts/test.sh asan
# The performance suite: inner loops, then the whole game beside a bare SDL loop (ratios).
bench:
	@bench/run.sh
# The browser build: the page in build/web/, and a local server for it.
web:
	@scripts/web.sh
serve-web:
	@scripts/serve_web.sh
# The maker's server on 127.0.0.1: the page, telemetry, consent regions and the dashboard.
serve:
	@scripts/serve.sh
test-web:
	@scripts/web_test.sh
# Every screen at every size: screenshots, dumps and gallery/index.html, with the layout check.
gallery:
	@scripts/gallery.sh
