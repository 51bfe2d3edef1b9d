import { Presenter } from "../Base/Presenter.mjs";

// The frameless window's own title bar: drag to move, minimise, hide, and the menu button.
export class TitlebarPresenter extends Presenter {
    constructor(platform) {
        super("Titlebar", { draggingEnabled: false, showMinimizeButton: false, showCloseButton: false, showMenuButton: true });
        this.platform = platform || "linux";
        this.dragClickPosition = { x: -1, y: -1 };
        this.oldWindowPosition = { x: -1, y: -1 };
    }

    onActivated() {
        const native = this.platform !== "osx";
        this.updateState({ draggingEnabled: native, showMinimizeButton: native, showCloseButton: native });
    }

    mouseDown(mouse) {
        this.dragClickPosition = { x: mouse.screenX, y: mouse.screenY };
        this.oldWindowPosition = this.view.getWindowPosition();
        this.view.takeFocus();
    }

    mouseMove(mouse) {
        if (this.dragClickPosition.x < 0 && this.dragClickPosition.y < 0)
            return;
        this.view.setWindowPosition(this.oldWindowPosition.x + mouse.screenX - this.dragClickPosition.x,
                                    this.oldWindowPosition.y + mouse.screenY - this.dragClickPosition.y);
    }

    mouseUp() {
        this.dragClickPosition = { x: -1, y: -1 };
        this.oldWindowPosition = { x: -1, y: -1 };
    }

    closeClicked() { this.view.windowHide(); }
    minimizeClicked() { this.view.windowMinimize(); }
    menuClicked() { this.parent.accountClicked(); }
}
