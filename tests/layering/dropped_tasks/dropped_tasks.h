// What the dropped-task check must refuse; read by a test, never compiled.

QCoro::Task<void> Widget::reload()
{
    co_return;
}

void Widget::wire()
{
    static_cast<void>(m_model->reload());
    static_cast<void>([](QPointer<Widget> widget) -> QCoro::Task<void> { co_await widget->reload(); }(this));
    connect(m_button, &QPushButton::clicked, this, [this]() -> QCoro::Task<void> { co_await reload(); });
    connect(m_button, &QPushButton::clicked, this, &Widget::reload);
}
